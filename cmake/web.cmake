# The game for a web page (make web): the same game compiled to WebAssembly
# with Debian's emscripten, its browser backend, and the page around it, laid
# out in QUORIX_SITE as a server serves it: index.html, page.js, quorix.js,
# quorix.wasm, the packs' tables (packs/NAME/QRX1.DAT), LICENSES.txt and the
# source. The question tables and the glyph table come from a native build
# (QUORIX_NATIVE_BUILD), whose tools make them.

set(QUORIX_NATIVE_BUILD "" CACHE PATH "Native build folder with the tables and generated/glyph_table.cpp")
set(QUORIX_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the page is laid out in")
set(_native ${QUORIX_NATIVE_BUILD})
if(NOT EXISTS ${_native}/QRX1.DAT OR NOT EXISTS ${_native}/generated/glyph_table.cpp)
    message(FATAL_ERROR "QUORIX_NATIVE_BUILD (${_native}) holds no QRX1.DAT or glyph table: "
                        "build its targets question_packs and web_glyph_table first (make web does)")
endif()

# The backend's folders as the native build has them, the browser's whole.
# Of the sound folder the page has the square wave (the speaker's samples)
# and not the SDL audio, which needs SDL2's headers: emscripten has SDL2
# only as a port it downloads. Of the glyphs no console font is read here
# (the table is made natively), so no zlib is linked.
set(_browser ${PROJECT_SOURCE_DIR}/src/platform/browser)
quorix_folder_library(quorix_sound platform/sound WITHOUT audio.cpp sdl_api.cpp
                      PUBLIC quorix_platform)
quorix_folder_library(quorix_glyphs platform/glyphs PUBLIC quorix_platform)
quorix_folder_library(quorix_browser platform/browser PUBLIC quorix_platform quorix_sound quorix_glyphs)
target_sources(quorix_browser PRIVATE ${_native}/generated/glyph_table.cpp)
add_executable(quorix_web ${PROJECT_SOURCE_DIR}/src/app/web_main.cpp)
target_link_libraries(quorix_web PRIVATE quorix_app quorix_browser)
set_target_properties(quorix_web PROPERTIES OUTPUT_NAME quorix SUFFIX .js
                                            RUNTIME_OUTPUT_DIRECTORY ${QUORIX_SITE})
# Asyncify turns the game's blocking waits into returns to the page; its
# stack holds the game's calls at the deepest wait. The storage is emscripten's
# IndexedDB file system; the page (page.js) starts the game once it is loaded.
target_link_options(quorix_web PRIVATE
    -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
    -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=[callMain,FS,IDBFS,stringToUTF8,addRunDependency,removeRunDependency]")

# The packs, each with the line it shows in the page's list.
set(_site_files "")
set(_default_pack "")
set(_other_packs "")
file(GLOB _pack_abouts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*/description)
list(SORT _pack_abouts)
foreach(_about ${_pack_abouts})
    get_filename_component(_dir ${_about} DIRECTORY)
    get_filename_component(_pack ${_dir} NAME)
    file(STRINGS ${_about} _lines REGEX "^[^#]")
    list(GET _lines 0 _line)
    string(REPLACE "\\" "\\\\" _line "${_line}")
    string(REPLACE "\"" "\\\"" _line "${_line}")
    string(REPLACE "<" "\\u003c" _line "${_line}")
    set(_entry "{\"name\": \"${_pack}\", \"about\": \"${_line}\"}")
    if(_pack STREQUAL "classic")
        set(_default_pack "${_entry}")
    else()
        string(APPEND _other_packs ", ${_entry}")
    endif()
    add_custom_command(OUTPUT ${QUORIX_SITE}/packs/${_pack}/QRX1.DAT
        COMMAND ${CMAKE_COMMAND} -E copy ${_native}/packs/${_pack}/QRX1.DAT
                ${QUORIX_SITE}/packs/${_pack}/QRX1.DAT
        DEPENDS ${_native}/packs/${_pack}/QRX1.DAT COMMENT "" VERBATIM)
    list(APPEND _site_files ${QUORIX_SITE}/packs/${_pack}/QRX1.DAT)
endforeach()
set(QUORIX_WEB_PACKS "[${_default_pack}${_other_packs}]")
string(REPLACE "[, " "[" QUORIX_WEB_PACKS "${QUORIX_WEB_PACKS}")
configure_file(${_browser}/page/index.html.in ${QUORIX_SITE}/index.html @ONLY)
configure_file(${_browser}/page/page.js ${QUORIX_SITE}/page.js COPYONLY)

# The game's licence, then the fonts' terms: the glyphs are made from
# Debian's console fonts (console-setup), whose copyright file says how.
set(_font_terms /usr/share/doc/console-setup-linux/copyright.fonts.gz)
add_custom_command(OUTPUT ${QUORIX_SITE}/LICENSES.txt
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${QUORIX_SITE}/LICENSES.txt
            -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DQUESTIONS_LICENSE=${PROJECT_SOURCE_DIR}/data/LICENSE
            -DFONT_TERMS=${_font_terms}
            -DGLYPHS=${_native}/generated/glyph_table.cpp
            -P ${PROJECT_SOURCE_DIR}/cmake/web_licences.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/data/LICENSE
            ${PROJECT_SOURCE_DIR}/cmake/web_licences.cmake
            ${_native}/generated/glyph_table.cpp
    COMMENT "" VERBATIM)
# The source the page was built from, as the licence footer offers it: the
# last commit (cmake/web_source.cmake), looked at at every build, rewritten
# when it changed.
add_custom_target(web_source ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
            -DOUTPUT=${QUORIX_SITE}/source.tar.gz -P ${PROJECT_SOURCE_DIR}/cmake/web_source.cmake
    BYPRODUCTS ${QUORIX_SITE}/source.tar.gz COMMENT "" VERBATIM)
add_custom_target(web_site ALL DEPENDS ${_site_files} ${QUORIX_SITE}/LICENSES.txt)
