# SPDX-License-Identifier: MIT
#
# Installation and the Debian package.
#
#   cmake --install build --prefix P     P/bin/quillor, the delivered files in
#                                        P/share/quillor/, the man page
#                                        (gzipped) in P/share/man/man1/, the
#                                        README, the copyright file and the
#                                        package's changelog in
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

# The package is the first Debian revision of the program's version: not a
# native package, so its changelog is changelog.Debian.
set(QUILLOR_PACKAGE_RELEASE 1)
set(QUILLOR_PACKAGE_VERSION ${PROJECT_VERSION}-${QUILLOR_PACKAGE_RELEASE})
set(QUILLOR_MAINTAINER "L'équipe Quillor <quillor@example.org>")
configure_file(doc/quillor.1.in ${CMAKE_BINARY_DIR}/quillor.1 @ONLY)
configure_file(doc/changelog.Debian.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
# Debian ships these compressed, without name or time stamp in the header
# (-n), so that the same sources give the same package.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/quillor.1.gz ${CMAKE_BINARY_DIR}/changelog.Debian.gz
                   COMMAND gzip -9nkf quillor.1
                   COMMAND gzip -9nkf changelog.Debian
                   DEPENDS ${CMAKE_BINARY_DIR}/quillor.1 ${CMAKE_BINARY_DIR}/changelog.Debian
                   WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                   VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/quillor.1.gz ${CMAKE_BINARY_DIR}/changelog.Debian.gz)

install(TARGETS quillor RUNTIME DESTINATION bin)
# The folder is made even while empty: it tells an installed program apart.
install(DIRECTORY DESTINATION share/quillor)
install(FILES ${QUILLOR_DELIVERED_FILES} ${QUILLOR_GENERATED_FILES} DESTINATION share/quillor)
install(FILES ${CMAKE_BINARY_DIR}/quillor.1.gz DESTINATION share/man/man1)
install(FILES README.md doc/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION share/doc/quillor)
install(FILES doc/lintian-overrides DESTINATION share/lintian/overrides RENAME quillor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUILLOR_PACKAGE_RELEASE})
# The synopsis, then the longer description, in lines of at most 80.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lecteur plein écran des fichiers d'aide Norton Guide")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillor lit en mode texte, et en français, les fichiers d'aide Norton Guide
(.NG) dans un terminal Linux : il liste les guides d'un dossier par titre,
montre leurs menus, leurs listes d'entrées et leurs textes, suit les renvois
« Voir: », marque et cherche les entrées, imprime ou exporte tout ou partie
d'un guide dans un fichier texte, et corrige les guides dont le titre n'est
pas terminé.
.
Il offre aussi un calendrier perpétuel avec les fêtes françaises, des Post-It
datés rappelés au démarrage, et une aide contextuelle (F1) que l'utilisateur
peut compléter.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLOR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
