# `make deb`: a Debian package of what cmake/Install.cmake installs, made by CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME potrina)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${POTRINA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw straight onto your screen")
# Lines of at most 80 characters, as Debian wants them, and no double quotes, which CPack would not escape.
set(CPACK_PACKAGE_DESCRIPTION [=[
Potrina (ポトリナ) freezes the desktop in a frameless, always-on-top window
that covers the monitor you choose (the primary one, the one under the
pointer, or all of them), and every mouse press picks its tool from the
buttons and keys held: freehand strokes with a transparent marker or a solid
pen, lines, rectangles and ellipses, a line of text stamped where you click,
and an eraser block that brings the desktop back wherever it passes. There is
no tool bar.

Ctrl+S writes the screen, an Alt+right drag a region, as PNG, JPEG or BMP;
Ctrl+C copies the screen to the clipboard and Ctrl+Z takes back a stroke. The
program can wait in the tray and come back with a global hot key or with
potrina --toggle. It runs on X11 desktops and on the Wayland desktops that
let a program copy the screen (wlroots compositors, KDE Plasma, GNOME). Its
menus and dialogs, Qt's own included, are in Japanese under a Japanese locale
and in English under any other.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the shared-library scan cannot see them: Qt's X11 and Wayland platform plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
# A Japanese font for the Japanese texts; Qt's own Japanese texts, for its standard buttons and the colour
# and font choosers; xdg-open shows the help page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, qt6-translations-l10n, xdg-utils")
include(CPack)
