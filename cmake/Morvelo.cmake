# Shared build settings for every target of the tree.

if(MORVELO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every target gets the same warnings; the tree builds without any.
function(morvelo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# A component library of the tree: morvelo_library(name SHARED|STATIC sources...)
function(morvelo_library name kind)
  set(sources ${ARGN})
  if(NOT sources)
    # A component whose first files have not landed yet still configures.
    set(sources ${CMAKE_BINARY_DIR}/empty_component.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} ${kind} ${sources})
  morvelo_warnings(${name})
endfunction()

# Adds the subdirectory when it has a CMakeLists.txt, so a component can
# land folder by folder.
function(morvelo_optional_subdirectory dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()
