# Builds the Windows zip from this build folder (cpack, into zip-check/) and
# checks what a person unpacks: both programs and the README at its top, and
# the windowed program's manifest inside it (the look of the current
# controls, per-monitor DPI, long paths).
#   cmake -DBUILD=<build folder> -DCPACK=<cpack> -P check-zip.cmake
set(out ${BUILD}/zip-check)
file(REMOVE_RECURSE ${out})
execute_process(COMMAND ${CPACK} --config ${BUILD}/CPackConfig.cmake -B ${out}
                WORKING_DIRECTORY ${BUILD} RESULT_VARIABLE failed OUTPUT_VARIABLE log
                ERROR_VARIABLE log)
if(failed)
  message(FATAL_ERROR "cpack failed:\n${log}")
endif()
file(GLOB zips ${out}/*.zip)
list(LENGTH zips count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one zip in ${out}, found: ${zips}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zips} OUTPUT_VARIABLE listing
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list ${zips}")
endif()
foreach(name brindle.exe brindle-cli.exe README.md)
  string(FIND "\n${listing}" "\n${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name} is not at the top of the zip:\n${listing}")
  endif()
endforeach()

set(unpacked ${out}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${zips} WORKING_DIRECTORY ${unpacked})
foreach(setting "Microsoft.Windows.Common-Controls" "PerMonitorV2" "longPathAware")
  file(STRINGS ${unpacked}/brindle.exe found LIMIT_COUNT 1 REGEX "${setting}")
  if(NOT found)
    message(FATAL_ERROR "brindle.exe's manifest does not say ${setting}")
  endif()
endforeach()
message(STATUS "the zip holds brindle.exe (with its manifest), brindle-cli.exe and README.md")
