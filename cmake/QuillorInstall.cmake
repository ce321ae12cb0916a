# Installation and the Debian package.
#
#   cmake --install build --prefix P     P/bin/quillor, the delivered files in
#                                        P/share/quillor/, the man page in
#                                        P/share/man/man1/, the README in
#                                        P/share/doc/quillor/
#   cmake --build build --target package a .deb in build/, its dependencies
#                                        computed by dpkg-shlibdeps
#
# The program finds its delivered files in ../share/quillor/ beside its bin
# folder, so these two places are fixed rather than taken from
# GNUInstallDirs. Files delivered with the program are named in
# QUILLOR_DELIVERED_FILES (paths in the source tree); in the build tree they
# are copied beside the executable, where the program looks for them there.
# QUILLOR_GENERATED_FILES are delivered files the build writes (paths in the
# build tree); their rule puts what the program needs beside the executable.

foreach(delivered IN LISTS QUILLOR_DELIVERED_FILES)
  configure_file(${delivered} ${CMAKE_BINARY_DIR}/ COPYONLY)
endforeach()

configure_file(doc/quillor.1.in ${CMAKE_BINARY_DIR}/quillor.1 @ONLY)

install(TARGETS quillor RUNTIME DESTINATION bin)
# The folder is made even while empty: it tells an installed program apart.
install(DIRECTORY DESTINATION share/quillor)
install(FILES ${QUILLOR_DELIVERED_FILES} ${QUILLOR_GENERATED_FILES} DESTINATION share/quillor)
install(FILES ${CMAKE_BINARY_DIR}/quillor.1 DESTINATION share/man/man1)
install(FILES README.md DESTINATION share/doc/quillor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Lecteur plein écran des fichiers d'aide Norton Guide")
set(CPACK_PACKAGE_DESCRIPTION "Lecteur en français et en mode texte des fichiers d'aide Norton Guide (.NG), pour les terminaux Linux.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "L'équipe Quillor <quillor@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
