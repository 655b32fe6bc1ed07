cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../include_checks.cmake)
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
  mirel_include_lines(${file} includes)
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

list(LENGTH sources checked)
mirel_report_includes("${failures}" "${DIR}/ reaches beyond itself and the platform's core and pictures"
                      "${checked} files checked: ${DIR}/ includes only itself and the platform's core and pictures")
