# Install layout (Debian's habits for games) and the Debian package.
#
#   games/quorix                                   the program
#   games/quorix-build, games/quorix-check         the players' pack tools
#   share/games/quorix/packs/NAME/QRX1.DAT         the question packs (cmake/
#   share/games/quorix/packs/NAME/description        packs.cmake), copied into
#                                                  the player's folders
#   share/man/man6/quorix.6                        the manual
#   share/doc/quorix/{README.md,copyright}         the README and the licences
#                                                  (debian/copyright, or
#                                                  upstream's two without it)
#   share/applications/quorix.desktop              the menu entry
#   share/icons/hicolor/scalable/apps/quorix.svg   its icon
#   share/metainfo/<id>.metainfo.xml               the AppStream data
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
install(FILES ${CMAKE_BINARY_DIR}/quorix.6 man/quorix-build.6 man/quorix-check.6
        DESTINATION share/man/man6)
install(FILES README.md docs/authoring.md data/template.txt DESTINATION share/doc/quorix)
# debian/ is the Debian packaging, which a release archive carries but
# another distribution's tree or a repack may not: without it the build and
# install go on alike, with upstream's licences, the program's and the
# questions', as the copyright file.
if(EXISTS ${PROJECT_SOURCE_DIR}/debian/copyright)
    install(FILES debian/copyright DESTINATION share/doc/quorix)
else()
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE _program_licence)
    file(READ ${PROJECT_SOURCE_DIR}/data/LICENSE _questions_licence)
    set(_licences "${_program_licence}\n${_questions_licence}")
    set(_copyright ${CMAKE_BINARY_DIR}/copyright)
    if(EXISTS ${_copyright})
        file(READ ${_copyright} _written)
    endif()
    if(NOT _written STREQUAL _licences)
        file(WRITE ${_copyright} "${_licences}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/data/LICENSE)
    install(FILES ${_copyright} DESTINATION share/doc/quorix)
endif()
install(FILES desktop/quorix.desktop DESTINATION share/applications)
install(FILES desktop/quorix.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/${QUORIX_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)

# The package needs only the game and its table built, not every target.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The quick local package (make package): CPack's Debian generator, from the
# same build and the same install rules. Its name, maintainer, revision and
# Recommends are the source package's (debian/), read from there: a tree
# without debian/ has no package to make.
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/debian/control OR NOT EXISTS ${PROJECT_SOURCE_DIR}/debian/changelog)
    message(STATUS "No debian/ folder: install as usual, but no Debian package (make package)")
    return()
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/control _maintainer REGEX "^Maintainer: ")
string(REGEX REPLACE "^Maintainer: " "" _maintainer "${_maintainer}")
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/changelog _release LIMIT_COUNT 1)
string(REGEX REPLACE "^quorix \\(${PROJECT_VERSION}-([^)]+)\\).*" "\\1" _revision "${_release}")
if(_revision STREQUAL _release)
    message(FATAL_ERROR "debian/changelog's last entry is not for version ${PROJECT_VERSION}")
endif()
file(READ ${PROJECT_SOURCE_DIR}/debian/control _control)
string(REGEX MATCH "\nRecommends:\n( [^\n]*\n)+" _recommends "${_control}")
string(REGEX REPLACE "\nRecommends:\n +" "" _recommends "${_recommends}")
string(REGEX REPLACE ",?\n *" ", " _recommends "${_recommends}")
string(REGEX REPLACE ", $" "" _recommends "${_recommends}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${_revision})
set(CPACK_PACKAGE_VENDOR "the Quorix developers")
set(CPACK_PACKAGE_CONTACT "${_maintainer}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the libraries the program links against; SDL2 (and ALSA
# under it) is opened only when a tune is due or a window is asked for (the
# game plays silently without it), zlib only to read the console fonts that
# the window's letters come from.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${_recommends}")
if(QUORIX_HOME_URL)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORIX_HOME_URL}")
endif()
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
include(CPack)
