# Resources and modules for programs and libraries of the tree. Call these
# in the CMakeLists that defines the target (the generated sources belong
# to a rule of that directory).
#
#   morvelo_resources(target script.rc [INCLUDES folder...])
#       Compiles the resource script into the target's resource table
#       (FindResource, LoadString, DialogBox, LoadMenu... on its instance).
#       Headers the script includes are found beside it and in INCLUDES;
#       only their #define lines count, so ids shared with the C++ code are
#       written as #define there.
#   morvelo_exports(library file.def)
#       The library's export table: its ordinals and names for
#       GetProcAddress and for the programs that import it.
#   morvelo_imports(target library file.def [ONLY name...])
#       Makes the target import `library` by ordinal: every export of the
#       .def (but WEP), or the ONLY ones, becomes a function of that name in
#       the target that calls through a slot bound when the target starts
#       (RunProgram for a program, LoadLibrary for a library), or at the
#       first call for code no loader starts (linked into a host program).
#       The exports must be extern "C". The library's headers come with it;
#       linking the library as well is harmless: inside the target the
#       stubs take the calls.
#   morvelo_winmain(program)
#       Gives the program a main() that runs its WinMain as the OS did
#       (platform::RunProgram): settings, imports, previous instance.

function(morvelo_resources target script)
  cmake_parse_arguments(RES "" "" "INCLUDES" ${ARGN})
  get_filename_component(source ${script} ABSOLUTE)
  get_filename_component(stem ${script} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_rc.cpp)
  set(includes)
  foreach(folder ${RES_INCLUDES})
    get_filename_component(folder ${folder} ABSOLUTE)
    list(APPEND includes -I ${folder})
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND morvelo-rc ${includes} -d ${output}.d -o ${output} ${source}
    DEPENDS morvelo-rc ${source}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${script} for ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_link_libraries(${target} PRIVATE w16rc)
endfunction()

function(morvelo_exports target def)
  get_filename_component(source ${def} ABSOLUTE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_exports.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND morvelo-defgen exports ${source} -o ${output}
    DEPENDS morvelo-defgen ${source}
    COMMENT "Export table of ${target} from ${def}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_link_libraries(${target} PRIVATE w16kernel)
endfunction()

function(morvelo_imports target library def)
  cmake_parse_arguments(IMP "" "" "ONLY" ${ARGN})
  get_filename_component(source ${def} ABSOLUTE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_imports_${library}.cpp)
  set(only)
  if(IMP_ONLY)
    list(JOIN IMP_ONLY "," names)
    set(only --only ${names})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND morvelo-defgen imports ${source} -o ${output} ${only}
    DEPENDS morvelo-defgen ${source}
    COMMENT "Imports of ${target} from ${library}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${target} PRIVATE w16kernel)
  # The library is loaded at run time, not linked: build it with the target.
  add_dependencies(${target} ${library})
endfunction()

function(morvelo_winmain target)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_winmain.cpp)
  file(CONFIGURE OUTPUT ${output} CONTENT
"// The host entry of ${target}: WinMain runs as the OS started it.
#include \"platform/module.h\"

int PASCAL WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

int main(int argc, char** argv) { return platform::RunProgram(WinMain, argc, argv); }
")
  target_sources(${target} PRIVATE ${output})
  target_link_libraries(${target} PRIVATE w16kernel)
endfunction()
