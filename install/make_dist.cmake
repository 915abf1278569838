# Writes the distribution folder (run by the build, see CMakeLists.txt):
# the installer, the files its table names (compressed ones by our
# compressor), the information texts, and the layer's libraries, which
# both the installer started from here and the installed programs need.
file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST})

function(plain source name)
  file(COPY_FILE ${source} ${DIST}/${name} ONLY_IF_DIFFERENT)
endfunction()

function(packed source name)
  execute_process(COMMAND ${LZCOMP} ${source} ${DIST}/${name} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${source}")
  endif()
endfunction()

packed(${MORVELO} MORVELO.EX_)
packed(${HELP} MORVELO.HL_)
packed(${TRAKDISC} TRAKDISC.DL_)
packed(${CTL3D} CTL3DV2.DL_)
plain(${VELKAT10} VELKAT10.DLL)
plain(${WINHELP} WINHELP.EXE)
foreach(text ${TEXTS})
  get_filename_component(name ${text} NAME)
  plain(${text} ${name})
endforeach()
foreach(library ${LAYER})
  get_filename_component(name ${library} NAME)
  plain(${library} ${name})
endforeach()
# Last: its time stamp tells the build the folder is complete.
plain(${SETUP} SETUP.EXE)
