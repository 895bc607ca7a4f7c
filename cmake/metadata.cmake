# What the system reads about the game, made from templates with the build's
# settings: the manual page and the AppStream data. Both name the project's
# address (QUORIX_HOME_URL) where there is one.

# AppStream's id is the project's domain backwards. Left empty, it is taken
# from QUORIX_HOME_URL's host at every configure, so a changed address gives
# a new id (a build folder whose cache already holds an id keeps that one,
# as one set by hand). A build without an address has no domain to take
# it from, and an id is a name software centres keep for good: there the
# packager names one, rather than the build making one up.
set(QUORIX_APPSTREAM_ID "" CACHE STRING
    "AppStream component id, reverse-DNS (empty: from QUORIX_HOME_URL's host)")
if(NOT QUORIX_APPSTREAM_ID STREQUAL "")
    set(_appstream_id "${QUORIX_APPSTREAM_ID}")
elseif(QUORIX_HOME_URL MATCHES "^[a-z]+://([^/:]+)")
    string(REPLACE "." ";" _labels "${CMAKE_MATCH_1}")
    list(REVERSE _labels)
    list(JOIN _labels "." _appstream_id)
    # AppStream would have an underscore where a host has a hyphen.
    string(REPLACE "-" "_" _appstream_id "${_appstream_id}")
else()
    message(FATAL_ERROR "QUORIX_HOME_URL names no host to take the AppStream id from: "
                        "name one with -DQUORIX_APPSTREAM_ID=, reverse-DNS (org.example.quorix)")
endif()
# What appstreamcli's pedantic check takes for a desktop application's id:
# three labels or more, of letters, digits and underscores, none starting
# with a digit.
set(_label "[A-Za-z_][A-Za-z0-9_]*")
if(NOT _appstream_id MATCHES "^${_label}\\.${_label}(\\.${_label})+$")
    message(FATAL_ERROR "the AppStream id `${_appstream_id}` is not reverse-DNS: name one "
                        "with -DQUORIX_APPSTREAM_ID=, three labels or more of letters, digits "
                        "and _, parted by dots (org.example.quorix)")
endif()
# The id the rest of the build reads, in place of the cache's setting.
set(QUORIX_APPSTREAM_ID "${_appstream_id}")
set(QUORIX_SCREENSHOT_URL "" CACHE STRING
    "Address of the screenshot for AppStream (default: docs/window.png under QUORIX_HOME_URL)")
if(QUORIX_SCREENSHOT_URL STREQUAL "" AND NOT QUORIX_HOME_URL STREQUAL "")
    set(_screenshot "${QUORIX_HOME_URL}/docs/window.png")
else()
    set(_screenshot "${QUORIX_SCREENSHOT_URL}")
endif()

# quorix_configure_file(IN OUT VARIABLE...): @NAME@ replaced as
# configure_file(@ONLY) does, after every line that names one of the
# VARIABLEs while it is empty has been left out. A line that begins with
# @?NAME@ goes with them (the start of a sentence that ends by naming it),
# and one that begins with @!NAME@ is kept only while NAME is empty, to say
# what stands in its place. The file is written only when it changes.
function(quorix_configure_file in out)
    file(READ "${in}" text)
    foreach(name ${ARGN})
        if("${${name}}" STREQUAL "")
            string(REGEX REPLACE "[^\n]*@${name}@[^\n]*\n" "" text "${text}")
            string(REGEX REPLACE "\n@\\?${name}@[^\n]*" "" text "${text}")
            string(REPLACE "\n@!${name}@" "\n" text "${text}")
        else()
            string(REPLACE "\n@?${name}@" "\n" text "${text}")
            string(REGEX REPLACE "\n@!${name}@[^\n]*" "" text "${text}")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT "${out}" CONTENT "${text}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${in}")
endfunction()

set(QUORIX_SCREENSHOT_URL_OR_HOME "${_screenshot}")
quorix_configure_file(${PROJECT_SOURCE_DIR}/man/quorix.6 ${CMAKE_BINARY_DIR}/quorix.6
                      QUORIX_HOME_URL)
quorix_configure_file(${PROJECT_SOURCE_DIR}/desktop/quorix.metainfo.xml.in
                      ${CMAKE_BINARY_DIR}/${QUORIX_APPSTREAM_ID}.metainfo.xml
                      QUORIX_HOME_URL QUORIX_SCREENSHOT_URL_OR_HOME)
