cmake_minimum_required(VERSION 3.25)
# Fails when a source under ROOT/DIR includes anything of the program beyond its own folder and
# the public headers of the platform's core and picture libraries: every quoted include must name
# DIR/..., platform/core/... or platform/gfx/... (not their internal/...), and no include, quoted
# or angled, may name a folder of the runtime, the element kinds, the schemes or the program.
# Run with cmake -P.
if(NOT ROOT OR NOT DIR)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -DDIR=<dir> -P check_effects_layer.cmake")
endif()

file(GLOB_RECURSE sources ${ROOT}/${DIR}/*.h ${ROOT}/${DIR}/*.cpp)
if(NOT sources)
  message(FATAL_ERROR "no sources under ${ROOT}/${DIR}")
endif()

set(forbidden "^(runtime|elements|schemes|app|resources|tests|tools|platform/[^/]+/internal)/")
set(failures "")
foreach(file ${sources})
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  file(RELATIVE_PATH rel ${ROOT} ${file})
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quoted OFF)
    if(CMAKE_MATCH_1 STREQUAL "\"")
      set(quoted ON)
    endif()
    set(path ${CMAKE_MATCH_2})
    if(path MATCHES "${forbidden}")
      list(APPEND failures "${rel}: ${line}")
    elseif(quoted AND NOT path MATCHES "^(${DIR}|platform/core|platform/gfx)/")
      list(APPEND failures "${rel}: ${line}")
    endif()
  endforeach()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "${DIR}/ reaches beyond itself and the platform's core and pictures:\n  ${text}")
endif()
list(LENGTH sources checked)
message(STATUS "${checked} files checked: ${DIR}/ includes only itself and the platform's core and pictures")
