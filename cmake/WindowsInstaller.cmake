# The Windows installer, brindle-VERSION-win64.msi in the build folder,
# beside the zip that cpack makes: built with wixl and msibuild (Debian's
# wixl and msitools) whenever the programs change. Without wixl the build
# says so and makes none.
find_program(BRINDLE_WIXL wixl)
find_program(BRINDLE_MSIBUILD msibuild)
if(NOT BRINDLE_WIXL OR NOT BRINDLE_MSIBUILD)
  message(STATUS "wixl or msibuild not found (msitools): the build makes no MSI")
  return()
endif()
set(BRINDLE_MSI ${CMAKE_BINARY_DIR}/brindle-${PROJECT_VERSION}-win64.msi)
# The command that makes a package of a given version into a given file; the
# installer's test makes an older one with it.
set(BRINDLE_MAKE_MSI
    ${CMAKE_COMMAND} -DWIXL=${BRINDLE_WIXL} -DMSIBUILD=${BRINDLE_MSIBUILD} -DSTRIP=${CMAKE_STRIP}
    -DSOURCE=${PROJECT_SOURCE_DIR} -DBRINDLE=$<TARGET_FILE:brindle>
    -DBRINDLE_CLI=$<TARGET_FILE:brindle-cli>)
add_custom_command(
  OUTPUT ${BRINDLE_MSI}
  COMMAND ${BRINDLE_MAKE_MSI} -DVERSION=${PROJECT_VERSION} -DOUTPUT=${BRINDLE_MSI} -P
          ${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake
  DEPENDS brindle brindle-cli ${PROJECT_SOURCE_DIR}/data/windows/Brindle.wxs
          ${PROJECT_SOURCE_DIR}/cmake/MakeMsi.cmake ${PROJECT_SOURCE_DIR}/README.md
          ${PROJECT_SOURCE_DIR}/data/icons/brindle.ico
  COMMENT "Making the Windows installer ${BRINDLE_MSI}"
  VERBATIM)
add_custom_target(brindle_msi ALL DEPENDS ${BRINDLE_MSI})
