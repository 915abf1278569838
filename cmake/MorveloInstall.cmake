# `cmake --install` and the Debian package. The installed tree runs on its
# own: the programs in bin/, the layer's and the two libraries' shared
# objects in a private lib/morvelo/, the data in share/morvelo/; programs
# find both from their own folder (RUNPATH $ORIGIN/../lib/morvelo, and the
# layer's ProgramLibraryFolders/ProgramDataFolder), so the build tree may go.
include(GNUInstallDirs)

set(MORVELO_INSTALL_LIBDIR lib/morvelo)
set(MORVELO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/morvelo)

set(programs morvelo morvelo-cli morvelo-dlgedit)
# The installed folder first; $ORIGIN serves the build tree, where the
# libraries sit beside the programs. morvelo-cli has the layer linked in
# and loads no library of ours by name: no run path, so the loader does not
# look for the C library in both folders first.
set_target_properties(morvelo morvelo-dlgedit PROPERTIES INSTALL_RPATH "$ORIGIN/../${MORVELO_INSTALL_LIBDIR}:$ORIGIN")
set_target_properties(morvelo-cli PROPERTIES INSTALL_RPATH "")
install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

morvelo_runtime_libraries(${CMAKE_SOURCE_DIR} libraries)
set_target_properties(${libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS ${libraries} LIBRARY DESTINATION ${MORVELO_INSTALL_LIBDIR})

install(FILES ${CMAKE_BINARY_DIR}/bin/MORVELO.HLP ${CMAKE_BINARY_DIR}/bin/DEFAULT.WAV
              ${CMAKE_BINARY_DIR}/bin/DEMODISC.CUE ${CMAKE_BINARY_DIR}/bin/DEMODISC.BIN
        DESTINATION ${MORVELO_INSTALL_DATADIR})

# The desktop's view of Morvelo: menu entry, icons, software-centre metadata.
set(MORVELO_APP_ID org.morvelo.Morvelo)
set(linux ${CMAKE_SOURCE_DIR}/data/linux)
install(FILES ${linux}/${MORVELO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${linux}/${MORVELO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${linux}/icons/${size}x${size}/${MORVELO_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${linux}/icons/scalable/${MORVELO_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual pages (built from scdoc where it is installed), compressed as
# Debian keeps them, and the shell completion of morvelo-cli.
if(TARGET morvelo-man)
  set(compressed)
  set(pages morvelo.1 morvelo-cli.1 morvelo-dlgedit.1)
  foreach(page ${pages})
    set(output ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/man/${page} > ${output}
      DEPENDS morvelo-man ${CMAKE_BINARY_DIR}/man/${page}
      VERBATIM)
    list(APPEND compressed ${output})
  endforeach()
  add_custom_target(morvelo_man_compressed ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/cli/completion/morvelo-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The package's documents: copyright, and the changelog compressed as Debian
# keeps it (gzip -n: no name or time in the header, the same bytes each build).
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND gzip -9nc ${linux}/changelog > ${changelog}
  DEPENDS ${linux}/changelog
  VERBATIM)
add_custom_target(morvelo_changelog ALL DEPENDS ${changelog})
install(FILES ${linux}/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/morvelo)

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME morvelo)
set(CPACK_PACKAGE_VENDOR "The Morvelo developers")
set(CPACK_PACKAGE_CONTACT "The Morvelo developers <maintainers@users.noreply.c-seed-0da827ec.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slow down, loop and filter music for transcription")
set(CPACK_PACKAGE_DESCRIPTION "Morvelo holds one sound, draws its waveform, plays a selected passage once or
in a loop, makes it slower without changing its pitch, band-pass filters and
normalizes it, and copies audio digitally from CDs with jitter correction.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# Fonts are found through fontconfig at run time, not linked; so is ISA-L,
# whose CRC morvelo-cli's CD copies use.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation, fonts-dejavu-core, libisal2")
include(CPack)
