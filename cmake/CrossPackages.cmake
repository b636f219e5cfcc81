# What a cross build (the Windows build) takes from the build machine.
#
# CLI11 and nlohmann-json are headers only, but their packages live under
# /usr/include beside glibc's headers: putting that folder on the include
# path would let the C library of the build machine shadow the target's. So
# the build offers just those two header folders through a small prefix of
# its own, as the targets their packages would define.
set(BRINDLE_CROSS_PREFIX ${CMAKE_BINARY_DIR}/cross-prefix)
file(MAKE_DIRECTORY ${BRINDLE_CROSS_PREFIX}/include)
foreach(headers CLI nlohmann)
  if(NOT EXISTS /usr/include/${headers})
    message(FATAL_ERROR "/usr/include/${headers} is missing: run scripts/install-deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${headers} ${BRINDLE_CROSS_PREFIX}/include/${headers} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
target_include_directories(CLI11::CLI11 INTERFACE ${BRINDLE_CROSS_PREFIX}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${BRINDLE_CROSS_PREFIX}/include)
set(CLI11_FOUND TRUE)
set(nlohmann_json_FOUND TRUE)

# GoogleTest is built from Debian's sources (package googletest) with the
# cross compiler, out of the build's "all" target unless a test needs it.
if(BRINDLE_BUILD_TESTS)
  set(BRINDLE_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
  if(NOT EXISTS ${BRINDLE_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "${BRINDLE_GOOGLETEST_SOURCE} is missing: run scripts/install-deps.sh")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${BRINDLE_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # GoogleTest is not held to this project's warning flags.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  set(GTest_FOUND TRUE)
endif()
