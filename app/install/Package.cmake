# The Debian package (cpack -G DEB; scripts/package builds it): everything `cmake --install`
# lays down for users, which is the program with its archive library, the launcher, the data
# folder's template and the desktop metadata, plus the package's copyright and change log.
# CPack rather than a debian/ folder: the package is made from the same install rules that
# scripts/run and the tests use, its version is the project's, and it needs no tool beyond
# dpkg-dev. Dependencies on libraries come from dpkg-shlibdeps; the GStreamer elements the
# player opens by name are listed here.
set(TVX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tunavox)
set(TVX_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${TVX_CHANGELOG}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
                   COMMAND ${GZIP_PROGRAM} -9n -c ${CMAKE_CURRENT_LIST_DIR}/debian/changelog >
                           ${TVX_CHANGELOG}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/debian/changelog VERBATIM)
add_custom_target(tvx_changelog ALL DEPENDS ${TVX_CHANGELOG})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${TVX_CHANGELOG}
        DESTINATION ${TVX_DOC_DIR} COMPONENT data)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tunavox)
set(CPACK_PACKAGE_VENDOR "The Tunavox developers")
set(CPACK_PACKAGE_CONTACT "The Tunavox developers <dev@tunavox.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "internet radio player")
set(CPACK_PACKAGE_DESCRIPTION
    "Tunavox plays internet radio stations from a catalogue browsed by genre,\n\
sub-genre and country or searched by name. It keeps favourites and stations\n\
of your own, shows the playing track with its cover and a spectrum, records\n\
streams to MP3 or WAV, and has a ten-band equalizer, an alarm clock and a\n\
sleep timer. English and Russian.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tunavox.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libArclet lives beside the program, in a folder of the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/bin ${CMAKE_INSTALL_PREFIX}/${TVX_INSTALL_LIBEXEC})
# Streams over HTTP with ICY titles, MP3 and Vorbis/Opus decoding and the sound server's output;
# AAC, HLS and Wayland are welcome but not needed to play most stations; the community
# directory names its countries from iso-codes (without it, by their codes).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pulseaudio | gstreamer1.0-pipewire")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-libav, gstreamer1.0-plugins-bad, qt6-wayland, iso-codes")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-translations-l10n")
include(CPack)
