# `cpack -G DEB` in the build folder: kovra_VERSION_ARCH.deb from the install rules, for /usr.
set(KOVRA_MAINTAINER "Kovra maintainers <maintainers@kovra.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}) # all four parts; CPack would drop the last
set(CPACK_PACKAGE_VENDOR "The Kovra developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bridges (hashi) logic puzzle: create, solve and print")
set(CPACK_PACKAGE_DESCRIPTION
"Kovra is a small desktop tool for the bridges logic puzzle: numbered islands on
a board are joined by horizontal and vertical bridges until every island
carries its number and all islands form one group. Create a puzzle, solve it
by hand with the mouse or with the built-in solver, save it to a .blg puzzle
file and print it. The window is in Japanese. Its tools make new puzzles with
exactly one solution at three difficulties, check a puzzle's solutions, give
hints, read puzzles from the clipboard (puzz.link URLs, game ids, pzprv3 files,
pictures), copy a puzzle's URL and export it as PDF, SVG or PNG.

The kovra-cli command works on the same puzzle files without a window: import,
show, solve, check, export, analyze (how many solutions, how hard), explain (the
steps a person takes) and generate (new puzzles of a chosen difficulty). kovra --export draws PDF sheets, SVG pages
and PNG pictures without a display.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KOVRA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt and C++ libraries come from dpkg-shlibdeps; the fonts are looked up by name at run time,
# so no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs (file, print) are Japanese, like the rest of the window, only with Qt's
# catalogue: without it the file dialog would be English.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n")

# Debian's copyright file, in its machine-readable form, from the one LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: kovra

Files: *
Copyright: 2026 The Kovra developers
License: Expat

License: Expat
 ${licence}
")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovra)

include(CPack)
