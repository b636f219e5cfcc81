# Checks the core's rooms: every #include of a file under src/archive/ names
# a room that the including room may stand on, and none names the programs
# (cli/, ui/). A room is the first folder below src/archive/ (posix/,
# windows/ and encoder/ belong to the room above them); the files directly
# in src/archive/ are the vocabulary every room shares.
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
