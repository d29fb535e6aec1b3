# What `cmake --install` puts under the prefix, in the usual places of a Linux program.
include(GNUInstallDirs)

install(TARGETS potrina RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS potrina_app LIBRARY DESTINATION ${POTRINA_LIBRARY_DIR})

set(POTRINA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/potrina)
install(FILES resources/help/potrina.html resources/help/potrina.en.html DESTINATION ${POTRINA_DATA_DIR})
# The desktop entries name the executable by its path under the prefix the files are installed under
# (known only then): KWin lets a program copy the screen only when an entry names it so.
foreach(pair "potrina.desktop;${CMAKE_INSTALL_DATADIR}/applications"
             "potrina-resident.desktop;${POTRINA_DATA_DIR}/autostart")
  list(GET pair 0 entry)
  list(GET pair 1 folder)
  install(CODE "
    file(READ [[${PROJECT_SOURCE_DIR}/resources/desktop/${entry}]] text)
    string(REPLACE \"Exec=potrina\" \"Exec=\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/potrina\" text \"\${text}\")
    file(WRITE [[${PROJECT_BINARY_DIR}/desktop/${entry}]] \"\${text}\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${folder}\" TYPE FILE RENAME potrina.desktop
         FILES [[${PROJECT_BINARY_DIR}/desktop/${entry}]])")
endforeach()
install(FILES resources/desktop/io.github.potrina.Potrina.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128)
  install(FILES resources/icons/potrina-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME potrina.png)
endforeach()

# Manual pages and the package's changelog go compressed, as Debian wants them; -n keeps the archive
# the same from one build to the next.
find_program(GZIP gzip REQUIRED)
set(POTRINA_MAINTAINER "ポトリナ for Linux maintainers <maintainers@users.noreply.c-seed-d3df1a13.example>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")
configure_file(resources/debian/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
set(compressed)
foreach(pair "potrina.1;man/en/potrina.1" "potrina.ja.1;man/ja/potrina.1")
  list(GET pair 0 source)
  list(GET pair 1 target)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/${target}.gz)
  # The page names the build's version.
  configure_file(resources/man/${source} ${PROJECT_BINARY_DIR}/${target} @ONLY)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${target}.gz
    COMMAND ${GZIP} -9n -c ${PROJECT_BINARY_DIR}/${target} > ${PROJECT_BINARY_DIR}/${target}.gz
    DEPENDS ${PROJECT_BINARY_DIR}/${target} VERBATIM)
endforeach()
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND ${GZIP} -9n -c ${PROJECT_BINARY_DIR}/doc/changelog > ${PROJECT_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${compressed} ${PROJECT_BINARY_DIR}/doc/changelog.gz)

install(FILES ${PROJECT_BINARY_DIR}/man/en/potrina.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/man/ja/potrina.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES resources/debian/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
