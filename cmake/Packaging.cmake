# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in the build tree makes korvalen_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME korvalen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Korvalen developers")
set(CPACK_PACKAGE_CONTACT "Korvalen developers <korvalen@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop alarm clock with a Japanese interface")
set(CPACK_PACKAGE_DESCRIPTION
  "Korvalen is a small alarm clock for the desktop: one window with a large 12-hour clock and
the next alarm. One alarm time for each weekday; at the alarm it rings your songs or a
bell at a rising volume, with snooze and stop, or opens a web page or a program instead.
It can put the computer into standby and wake it before the alarm.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable and the media module link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}")
# What no linker sees: Qt's X11 platform plugin and Japanese translations; the media
# framework's plugins that play WAV and MP3 (base, good: also the sound-server output) and
# MIDI (bad), with the sound font MIDI needs; the Gothic faces the window's Japanese is laid
# out in and the fixed-width face of its clock; the sound server's client that plays the
# bell of last resort; xdg-open for the launch target and the help page; setcap, with which
# the package grants the right to wake the computer.
set(KORVALEN_RUN_DEPENDS
  qt6-qpa-plugins
  qt6-translations-l10n
  gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad
  timgm6mb-soundfont
  fonts-ipafont-gothic
  fonts-dejavu-core
  pulseaudio-utils
  xdg-utils
  libcap2-bin)
list(JOIN KORVALEN_RUN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/debian/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
