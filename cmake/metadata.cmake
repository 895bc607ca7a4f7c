# What the system reads about the game, made from templates with the build's
# settings: the manual page and the AppStream data. Both name the project's
# address (QUORIX_HOME_URL) where there is one.

# AppStream's id is the project's domain backwards; a build without an
# address has no domain to take it from.
set(_appstream_default quorix)
if(QUORIX_HOME_URL MATCHES "^[a-z]+://([^/:]+)")
    string(REPLACE "." ";" _labels "${CMAKE_MATCH_1}")
    list(REVERSE _labels)
    list(JOIN _labels "." _appstream_default)
endif()
set(QUORIX_APPSTREAM_ID "${_appstream_default}" CACHE STRING
    "AppStream component id, reverse-DNS (default: from QUORIX_HOME_URL's host)")
set(QUORIX_SCREENSHOT_URL "" CACHE STRING
    "Address of the screenshot for AppStream (default: docs/window.png under QUORIX_HOME_URL)")
if(QUORIX_SCREENSHOT_URL STREQUAL "" AND NOT QUORIX_HOME_URL STREQUAL "")
    set(_screenshot "${QUORIX_HOME_URL}/docs/window.png")
else()
    set(_screenshot "${QUORIX_SCREENSHOT_URL}")
endif()

# quorix_configure_file(IN OUT VARIABLE...): @NAME@ replaced as
# configure_file(@ONLY) does, after every line that names one of the
# VARIABLEs while it is empty has been left out. The file is written only
# when it changes.
function(quorix_configure_file in out)
    file(READ "${in}" text)
    foreach(name ${ARGN})
        if("${${name}}" STREQUAL "")
            string(REGEX REPLACE "[^\n]*@${name}@[^\n]*\n" "" text "${text}")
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
