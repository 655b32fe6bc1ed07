# The Debian package: `cpack -G DEB` in a build directory makes mirelvaxto_<version>_amd64.deb of
# the install target's files under /usr, with a Depends line dpkg-shlibdeps computes from the
# program's shared libraries. The version is the project's.
set(CPACK_PACKAGE_NAME mirelvaxto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Mirelvaxto developers")
set(CPACK_PACKAGE_CONTACT "Mirelvaxto developers <mirelvaxto@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Besides the libraries it links: libavdevice, which the camera loads when it starts
# (platform/media/camera.cpp), and the fonts the program's controls and labels are mapped to
# (platform/gfx/fonts.cpp), which no library brings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libavdevice${MIREL_AVDEVICE_MAJOR}, fonts-liberation, fonts-dejavu-core")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music visualiser that rebuilds a picture as a moving mosaic")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Mirelvaxto plays a music track and, in a borderless full-screen window,
rebuilds a background picture (a video, a photograph or a web camera) as a
random mosaic of tiles, frame after frame, optionally through blur, glow and
negative filters. Two wandering, turning pictures are drawn over every
picture, and the song's title and artist slide across after each track
starts. Frames come from a timer or from loud moments on the recording input.

Every setting sits on a second window, the control window, which the digit
key 1 shows and hides.]])

# What Debian asks of a package besides the installed files (the copyright file, a changelog,
# a compressed man page) is added to the package's staging tree only: `cmake --install` stays
# as it is.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianFiles.cmake)
set(CPACK_MIRELVAXTO_SOURCE_DIR ${CMAKE_SOURCE_DIR})

include(CPack)
