# What `cmake --install` puts under the prefix: the executable in VONTREL_INSTALL_BINDIR (bin),
# the assets in VONTREL_INSTALL_DATADIR/assets (share/vontrel/assets, where the game looks when
# there is no assets/ beside bin), a menu entry, the icon at the hicolor sizes and the AppStream
# description that software centres show. The folders are the game's own options rather than
# GNUInstallDirs: the game is built to find its assets through exactly this layout.
set(VONTREL_APP_ID io.github.vontrel.Vontrel)

install(TARGETS vontrel RUNTIME DESTINATION ${VONTREL_INSTALL_BINDIR})
# assets/icons only feeds the hicolor theme below; the game itself never reads it.
install(DIRECTORY assets/ DESTINATION ${VONTREL_INSTALL_DATADIR}/assets REGEX "/assets/icons$" EXCLUDE)
# The compiled catalogues, beside the assets, where the game looks for them.
install(FILES ${VONTREL_MO_FILES} DESTINATION ${VONTREL_INSTALL_DATADIR}/locale)

foreach(size 16 32 48 64 128 256)
  install(FILES assets/icons/${size}x${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${VONTREL_APP_ID}.png)
endforeach()

# The menu entry names the installed executable by its full path, so it starts even when the
# prefix's bin is not on the desktop session's PATH (~/.local/bin often is not). The prefix is
# only known at install time (`--prefix`), so the entry is written then and installed from there.
set(desktop_in ${CMAKE_CURRENT_SOURCE_DIR}/dist/${VONTREL_APP_ID}.desktop.in)
set(desktop_out ${CMAKE_CURRENT_BINARY_DIR}/dist/${VONTREL_APP_ID}.desktop)
install(CODE "
  set(VONTREL_DESKTOP_IN \"${desktop_in}\")
  set(VONTREL_DESKTOP_OUT \"${desktop_out}\")
  set(VONTREL_INSTALL_BINDIR \"${VONTREL_INSTALL_BINDIR}\")
  include(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/desktop_entry.cmake\")
")
install(FILES ${desktop_out} DESTINATION share/applications)
install(FILES dist/${VONTREL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
