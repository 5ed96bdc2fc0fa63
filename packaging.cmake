# `cpack -G DEB` in the build folder: kovra_VERSION_ARCH.deb from the install rules, for /usr.
set(KOVRA_MAINTAINER "Kovra maintainers <maintainers@kovra.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}) # all four parts; CPack would drop the last
set(CPACK_PACKAGE_VENDOR "The Kovra developers")
set(CPACK_PACKAGE_HOMEPAGE_URL ${KOVRA_HOMEPAGE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bridges (hashi) logic puzzle: create, solve and print")
set(CPACK_PACKAGE_DESCRIPTION
"Kovra is a small desktop tool for the bridges logic puzzle: numbered islands on
a board are joined by horizontal and vertical bridges until every island
carries its number and all islands form one group. Create a puzzle, solve it
by hand with the mouse or with the built-in solver, save it to a .blg puzzle
file and print it. The window is in Japanese.

The kovra-cli command solves, checks, shows, imports and exports the same
puzzle files without a window.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOVRA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and C++ libraries come from dpkg-shlibdeps; the fonts are looked up by name at run time,
# so no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")
# Qt's own dialogs (file, print) in Japanese, like the rest of the window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")

include(CPack)
