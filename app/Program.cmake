# The program Tunavox: start-up and shutdown (a library of its own, so that tests can drive it)
# and the executable, plus everything `cmake --install` lays down:
#   <prefix>/lib/tunavox/Tunavox (+ libArclet.so beside it, found through RPATH $ORIGIN)
#   <prefix>/bin/tunavox                      launcher; lays down a user's data folder on first start
#   <prefix>/share/tunavox/template/          the data folder a user starts with
#   <prefix>/share/applications/tunavox.desktop, <prefix>/share/icons/hicolor/*/apps/tunavox.png
add_library(tvx_program STATIC
    ${CMAKE_CURRENT_LIST_DIR}/TStartup.cpp ${CMAKE_CURRENT_LIST_DIR}/TStartup.h
    ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.cpp ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.h)
target_link_libraries(tvx_program PUBLIC Qt6::Widgets
                      PRIVATE tvx_appcore tvx_ui tvx_views tvx_theme tvx_playback tvx_soundchain
                              tvx_catalogue tvx_platform)

add_executable(Tunavox ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
set_target_properties(Tunavox PROPERTIES OUTPUT_NAME Tunavox INSTALL_RPATH "$ORIGIN")
target_link_libraries(Tunavox PRIVATE tvx_program)
if(TARGET Arclet)
    # The program does not start without its archive library, as on the platform it comes from:
    # the library is named in the program's import list even before any code calls it.
    target_link_options(Tunavox PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(Tunavox PRIVATE Arclet)
endif()

set(TVX_INSTALL_TEMPLATE ${CMAKE_INSTALL_DATADIR}/tunavox/template)
install(TARGETS Tunavox RUNTIME DESTINATION ${TVX_INSTALL_LIBEXEC} COMPONENT program)

# The launcher finds the program and the template relative to its own folder, so the
# installation can be moved to another prefix as a whole.
set(TVX_INSTALL_SOURCE ${CMAKE_CURRENT_LIST_DIR}/install)
file(RELATIVE_PATH TVX_LAUNCHER_TO_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TVX_INSTALL_LIBEXEC})
file(RELATIVE_PATH TVX_LAUNCHER_TO_TEMPLATE ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${TVX_INSTALL_TEMPLATE})
configure_file(${TVX_INSTALL_SOURCE}/tunavox.in ${CMAKE_BINARY_DIR}/launcher/tunavox @ONLY)

install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/tunavox DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT data)
install(DIRECTORY ${TVX_INSTALL_SOURCE}/template/ DESTINATION ${TVX_INSTALL_TEMPLATE}
        COMPONENT data)
# Empty folders of the template, which version control does not keep.
install(DIRECTORY DESTINATION ${TVX_INSTALL_TEMPLATE}/logo COMPONENT data)
install(FILES ${TVX_INSTALL_SOURCE}/tunavox.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT data)
foreach(size 48 256)
    install(FILES ${TVX_INSTALL_SOURCE}/icons/tunavox-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tunavox.png COMPONENT data)
endforeach()
