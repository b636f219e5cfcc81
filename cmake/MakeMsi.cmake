# Makes the Windows installer (an MSI) from data/windows/Brindle.wxs with
# wixl, then adds what wixl cannot say with msibuild: the Environment row
# that puts Brindle's folder at the end of the user's PATH (and takes it out
# again on removal) and the two actions that write and remove it.
#   cmake -DWIXL=<wixl> -DMSIBUILD=<msibuild> -DSTRIP=<strip or empty>
#         -DSOURCE=<repository> -DVERSION=<x.y.z> -DBRINDLE=<brindle.exe>
#         -DBRINDLE_CLI=<brindle-cli.exe> -DOUTPUT=<file.msi> -P MakeMsi.cmake
# The files are gathered (and stripped, as the zip's are) in a folder beside
# the output, where wixl runs: it takes source paths relative to it.
get_filename_component(output_dir ${OUTPUT} DIRECTORY)
get_filename_component(output_name ${OUTPUT} NAME_WE)
set(stage ${output_dir}/${output_name}-files)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage})
file(COPY ${BRINDLE} ${BRINDLE_CLI} ${SOURCE}/README.md ${SOURCE}/data/icons/brindle.ico
     DESTINATION ${stage})
set(defines -D Version=${VERSION} -D BrindleExe=brindle.exe -D BrindleCliExe=brindle-cli.exe
            -D Readme=README.md -D Icon=brindle.ico)
if(EXISTS ${SOURCE}/LICENSE)
  file(COPY ${SOURCE}/LICENSE DESTINATION ${stage})
  list(APPEND defines -D License=LICENSE)
endif()
if(STRIP)
  foreach(program brindle.exe brindle-cli.exe)
    execute_process(COMMAND ${STRIP} ${stage}/${program} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot strip ${program}")
    endif()
  endforeach()
endif()

file(REMOVE ${OUTPUT})
# A 64-bit package, as the programs are.
execute_process(COMMAND ${WIXL} -a x64 ${defines} -o ${OUTPUT} ${SOURCE}/data/windows/Brindle.wxs
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed OUTPUT_VARIABLE log
                ERROR_VARIABLE log)
if(failed OR NOT EXISTS ${OUTPUT})
  message(FATAL_ERROR "wixl failed:\n${log}")
endif()

# The Environment table, imported as a table file (tab-separated: the
# columns, their types, the table and its key, then the row). In the row,
# "=" sets the variable at installation and "-" takes the value out again
# at removal; "[~];" before the value appends it to what is there already.
set(table ${stage}/Environment.idt)
file(WRITE ${table} "Environment\tName\tValue\tComponent_\r\n"
                    "s72\tl255\tL255\ts72\r\n"
                    "Environment\tEnvironment\r\n"
                    "CliOnPath\t=-PATH\t[~];[INSTALLDIR]\tPathEntry\r\n")
execute_process(COMMAND ${MSIBUILD} ${OUTPUT} -i ${table} RESULT_VARIABLE failed
                OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "msibuild cannot add the Environment table:\n${log}")
endif()
foreach(action "RemoveEnvironmentStrings', 3300" "WriteEnvironmentStrings', 5200")
  execute_process(
    COMMAND ${MSIBUILD} ${OUTPUT} -q
            "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('${action})"
    RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(failed)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "msibuild cannot add ${action}:\n${log}")
  endif()
endforeach()
