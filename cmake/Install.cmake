# What `cmake --install` puts on the system: the programs (installed by their own folders), the
# installation folder <prefix>/share/varnu-studio with the interface images, the help pages and
# the generated data, and the desktop entry, icon and session file type so that opening a
# ".vsx" file starts the studio.
set(VARNU_SHARE_DIR share/varnu-studio)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ui/ DESTINATION ${VARNU_SHARE_DIR}/UI)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/help/ DESTINATION ${VARNU_SHARE_DIR}/Help)
foreach(folder Internals "Sound Library" Soundfonts)
    install(DIRECTORY "${CMAKE_BINARY_DIR}/data/${folder}" DESTINATION ${VARNU_SHARE_DIR}
        OPTIONAL)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/varnu-studio.desktop
    DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/varnu-studio.xml DESTINATION share/mime/packages)
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/varnu-studio.svg
    DESTINATION share/icons/hicolor/scalable/apps)
install(CODE [[
    if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
        execute_process(COMMAND update-mime-database "${CMAKE_INSTALL_PREFIX}/share/mime"
            OUTPUT_QUIET ERROR_QUIET)
        execute_process(COMMAND update-desktop-database "${CMAKE_INSTALL_PREFIX}/share/applications"
            OUTPUT_QUIET ERROR_QUIET)
    endif()
]])
