# Shared build settings for every target of the tree.

if(MORVELO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MORVELO_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  # Coverage for libFuzzer in every library; the fuzz targets link the
  # fuzzer's own main (tests/fuzz).
  add_compile_options(-fsanitize=fuzzer-no-link)
  set(MORVELO_SANITIZE ON)
endif()

if(MORVELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A program or library records only the shared libraries it calls into,
# so nothing is loaded for a dependency another library already covers.
add_link_options(-Wl,--as-needed)

# Every target gets the same warnings; the tree builds without any.
function(morvelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
endfunction()

# A component library of the tree: morvelo_library(name SHARED|STATIC sources...)
function(morvelo_library name kind)
  add_library(${name} ${kind} ${ARGN})
  morvelo_warnings(${name})
  if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
    # A library shows only its interface: the headers it marks with
    # "#pragma GCC visibility push(default)" (and its plug-in entries).
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()

# A smoke test of a whole program on a private X server: 77 means skipped
# (no Xvfb, xdotool or ImageMagick). Under the sanitizers the program's
# leak check stays off: LeakSanitizer's tracer can crash at the exit of a
# program whose host threads (X, sound) are still winding down, which says
# nothing about our code; the unit tests keep the leak check.
function(morvelo_smoke_test name timeout)
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT ${timeout})
  if(MORVELO_SANITIZE)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
endfunction()

# morvelo_runtime_libraries(folder out): every shared library and plug-in the
# programs may load that `folder` and the folders below it define (tests and
# benchmarks aside), for what is installed and distributed with them.
function(morvelo_runtime_libraries directory out)
  set(found)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    # Within the source tree: the checkout itself may lie in a folder named so.
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${subdirectory})
    if(NOT "/${relative}" MATCHES "/(tests|bench)(/|$)")
      morvelo_runtime_libraries(${subdirectory} more)
      list(APPEND found ${more})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
