# SPDX-License-Identifier: MIT
# The Linux install: the executable with its right to wake the computer, the media module,
# the delivered files, the icons, the menu entry and the software centre's description; then
# the Debian package (cmake/Packaging.cmake).

# Files delivered with the program: the bell and the help page with its picture.
set(KORVALEN_DELIVERED_FILES res/bell2.wav "packaging/Korvalen!!.html" packaging/help-main-window.png)
# The build tree is a data directory too: each is copied beside the executable when it changes.
set(korvalen_delivered_copies)
foreach(delivered IN LISTS KORVALEN_DELIVERED_FILES)
  get_filename_component(delivered_name "${delivered}" NAME)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${delivered_name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/${delivered}" "${CMAKE_BINARY_DIR}/${delivered_name}"
    DEPENDS "${CMAKE_SOURCE_DIR}/${delivered}")
  list(APPEND korvalen_delivered_copies "${CMAKE_BINARY_DIR}/${delivered_name}")
endforeach()
add_custom_target(korvalen_delivered_files DEPENDS ${korvalen_delivered_copies})
add_dependencies(korvalen korvalen_delivered_files)

install(TARGETS korvalen RUNTIME DESTINATION bin)
# The power-saving mode arms a timer that wakes the machine before the alarm, which needs
# CAP_WAKE_ALARM. Without it Korvalen refuses to suspend (the machine would sleep through
# the alarm), so an install as root grants it, and any other install says how.
install(CODE [[
  set(korvalen_exe "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/korvalen")
  find_program(KORVALEN_SETCAP setcap PATHS /usr/sbin /sbin)
  execute_process(COMMAND id -u OUTPUT_VARIABLE korvalen_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(korvalen_uid STREQUAL "0" AND KORVALEN_SETCAP)
    execute_process(COMMAND ${KORVALEN_SETCAP} cap_wake_alarm+ep "${korvalen_exe}" RESULT_VARIABLE korvalen_rc)
    if(NOT korvalen_rc EQUAL 0)
      message(WARNING "Could not grant CAP_WAKE_ALARM; run as root: setcap cap_wake_alarm+ep ${korvalen_exe}")
    endif()
  else()
    message(STATUS "To let Korvalen wake the computer for the alarm, run as root: setcap cap_wake_alarm+ep ${korvalen_exe}")
  endif()
]])
# The installed program finds these relative to its own bin folder, so any prefix works.
install(TARGETS korvalen_media LIBRARY DESTINATION lib/korvalen)
install(FILES ${KORVALEN_DELIVERED_FILES} DESTINATION share/korvalen)
# The desktop's menu entry, the icon (drawn in packaging/korvalen.svg, the PNGs rendered from it by
# packaging/render-icons.sh) and the software centre's description.
set(KORVALEN_ICON_SIZES 16 22 24 32 48 64 128 256)
install(FILES packaging/korvalen.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size IN LISTS KORVALEN_ICON_SIZES)
  install(FILES packaging/icons/${size}/korvalen.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
# The menu entry starts the installed executable by its full path (a prefix's bin folder
# need not be on PATH) in Korvalen's own settings folder.
set(KORVALEN_EXE "${CMAKE_INSTALL_PREFIX}/bin/korvalen")
configure_file(packaging/org.example.korvalen.desktop.in org.example.korvalen.desktop @ONLY)
install(CODE "set(korvalen_desktop_in \"${PROJECT_SOURCE_DIR}/packaging/org.example.korvalen.desktop.in\")")
install(CODE [[
  set(KORVALEN_EXE "${CMAKE_INSTALL_PREFIX}/bin/korvalen")
  set(korvalen_desktop "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/org.example.korvalen.desktop")
  message(STATUS "Installing: ${korvalen_desktop}")
  configure_file("${korvalen_desktop_in}" "${korvalen_desktop}" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${korvalen_desktop}")
]])
install(FILES packaging/org.example.korvalen.metainfo.xml DESTINATION share/metainfo)

# The licence, in Debian's machine-readable form where a package's licence is looked for.
install(FILES packaging/debian/copyright DESTINATION share/doc/korvalen)

include(cmake/Packaging.cmake)
