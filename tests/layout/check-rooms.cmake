# Checks the core's rooms: every #include of a file under src/archive/ names
# a room that the including room may stand on, and none names the programs
# (cli/, ui/). A room is the first folder below src/archive/ (posix/,
# windows/ and encoder/ belong to the room above them); the files directly
# in src/archive/ are the vocabulary every room shares.
#
# It also checks that the choice between systems is made in one place: no
# source under src/ tests _WIN32 but the platform room
# (src/archive/platform/), the Win32 face (src/ui/win32/) and a program's
# entry point (the file that defines main or wWinMain).
#
#   cmake -DSOURCE_DIR=<repository> -P check-rooms.cmake
cmake_minimum_required(VERSION 3.22)

set(allowed_vocabulary vocabulary)
set(allowed_platform vocabulary platform)
set(allowed_format vocabulary format)
set(allowed_lzss vocabulary lzss)
set(allowed_entry vocabulary platform format lzss entry)
set(allowed_output vocabulary platform format lzss entry output)
set(allowed_write vocabulary platform format lzss entry output write)
set(allowed_tree vocabulary platform format tree)

function(room_of relative out)
  string(FIND "${relative}" "/" slash)
  if(slash EQUAL -1)
    set(${out} vocabulary PARENT_SCOPE)
  else()
    string(SUBSTRING "${relative}" 0 ${slash} first)
    set(${out} ${first} PARENT_SCOPE)
  endif()
endfunction()

set(core ${SOURCE_DIR}/src/archive)
file(GLOB_RECURSE files RELATIVE ${core} ${core}/*.h ${core}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  room_of("${file}" room)
  if(NOT DEFINED allowed_${room})
    string(APPEND faults "  ${file}: the folder ${room}/ is no room of the core\n")
    continue()
  endif()
  file(STRINGS ${core}/${file} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(included MATCHES "^(cli|ui)/")
      string(APPEND faults "  ${file} includes ${included}: the core never includes a program\n")
    elseif(included MATCHES "^archive/(.*)")
      room_of("${CMAKE_MATCH_1}" target)
      if(NOT target IN_LIST allowed_${room})
        string(APPEND faults "  ${file} (${room}) includes ${included} (${target})\n")
      endif()
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(faults)
  message(FATAL_ERROR "Includes that point up or out of the core:\n${faults}")
endif()
message(STATUS "${count} files of the core include only the rooms below them")

set(sources ${SOURCE_DIR}/src)
file(GLOB_RECURSE files RELATIVE ${sources} ${sources}/*.h ${sources}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  if(file MATCHES "^(archive/platform|ui/win32)/")
    continue()
  endif()
  file(STRINGS ${sources}/${file} tests
       REGEX "^[ \t]*#[ \t]*(if|ifdef|ifndef|elif)([^A-Za-z0-9_].*)?[^A-Za-z0-9_]_WIN32([^A-Za-z0-9_]|$)")
  if(NOT tests)
    continue()
  endif()
  file(STRINGS ${sources}/${file} entry REGEX "^int[ \t]+(WINAPI[ \t]+)?(main|wWinMain)[ \t]*\\(")
  if(NOT entry)
    list(GET tests 0 first)
    string(STRIP "${first}" first)
    string(APPEND faults "  src/${file}: ${first}\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "Tests of _WIN32 outside the platform room, the Win32 face and the "
                      "programs' entry points:\n${faults}")
endif()
message(STATUS "_WIN32 is tested only in the platform room, the Win32 face and entry points")
