# Install layout (Debian's habits for games) and the Debian package.
#
#   games/quorix                                   the program
#   games/quorix-build, games/quorix-check         the players' pack tools
#   share/games/quorix/packs/NAME/QRX1.DAT         the question packs (cmake/
#   share/games/quorix/packs/NAME/pack.info        packs.cmake), copied into
#                                                  the player's folders
#   share/man/man6/quorix.6                        the manual
#   share/doc/quorix/{README.md,copyright}         the README and the licences
#   share/applications/quorix.desktop              the menu entry
#   share/icons/hicolor/scalable/apps/quorix.svg   its icon
#
# The layout is written once, here: `cmake --install` (make install) and the
# package use the same rules.

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quorix RUNTIME DESTINATION ${QUORIX_INSTALL_BINDIR})
# The table tools under the names players type; in the build folder they
# keep their short ones.
install(PROGRAMS $<TARGET_FILE:qrxbuild> DESTINATION ${QUORIX_INSTALL_BINDIR} RENAME quorix-build)
install(PROGRAMS $<TARGET_FILE:qrxcheck> DESTINATION ${QUORIX_INSTALL_BINDIR} RENAME quorix-check)
install(FILES man/quorix.6 DESTINATION share/man/man6)
install(FILES README.md DESTINATION share/doc/quorix)
install(FILES debian/copyright DESTINATION share/doc/quorix)
install(FILES desktop/quorix.desktop DESTINATION share/applications)
install(FILES desktop/quorix.svg DESTINATION share/icons/hicolor/scalable/apps)

# The package: CPack's Debian generator, from the same build and the same
# install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Quorix developers")
set(CPACK_PACKAGE_CONTACT "Quorix developers <quorix@example.org>")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the program links against; SDL2 is opened only
# when a tune is due or a window is asked for (the game plays silently
# without it), and the window's letters come from the console fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0, console-setup-linux")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "timed trivia quiz for one to four players in a text terminal
Quorix is a quiz game for one to four players who share one keyboard, on
an 80 x 25 text screen in colour or monochrome. The players sign in, pick a
level, and take turns choosing one of five topics (Literature, Science and
Computing, History, Geography, Sport and Entertainments) to answer true or
false, multiple-choice, scrambled-word and fill-in-the-blank questions
against the clock. Scores, all-time top scores and certificates can be
printed to spool files.")
# Debian keeps manual pages and changelogs compressed.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_tree.cmake)
set(CPACK_QUORIX_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# The package needs only the game and its table built, not every target.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
