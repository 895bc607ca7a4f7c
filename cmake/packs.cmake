# The question packs: each folder of data/ with a file named description is
# one, built into build/packs/NAME/ (QRX1.DAT and the description, the line
# quorix --packs shows) and installed under the data folder's packs/. The
# default pack is the bundled table build/QRX1.DAT itself, which the tools'
# rules check and build.

file(GLOB _pack_abouts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*/description)
set(QUORIX_PACK_TABLES "")
foreach(_about ${_pack_abouts})
    get_filename_component(_source_dir ${_about} DIRECTORY)
    get_filename_component(_pack ${_source_dir} NAME)
    set(_out ${CMAKE_BINARY_DIR}/packs/${_pack})
    if(_pack STREQUAL "classic")
        add_custom_command(
            OUTPUT ${_out}/QRX1.DAT
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}
            COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/QRX1.DAT ${_out}/QRX1.DAT
            DEPENDS ${CMAKE_BINARY_DIR}/QRX1.DAT
            COMMENT "" VERBATIM)
    else()
        file(GLOB _sources CONFIGURE_DEPENDS ${_source_dir}/*.txt)
        list(SORT _sources)
        # Written under a temporary name and renamed only once its sources
        # have passed every rule and it has been read back and compared with
        # them, as the bundled table is: one check, so its closing line is
        # printed once.
        add_custom_command(
            OUTPUT ${_out}/QRX1.DAT
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}
            COMMAND qrxbuild -o ${_out}/QRX1.DAT.new ${_sources}
            COMMAND qrxcheck --bank --table ${_out}/QRX1.DAT.new ${_sources}
            COMMAND ${CMAKE_COMMAND} -E rename ${_out}/QRX1.DAT.new ${_out}/QRX1.DAT
            DEPENDS qrxcheck qrxbuild ${_sources}
            COMMENT "Checking the ${_pack} pack and building its QRX1.DAT"
            VERBATIM)
    endif()
    add_custom_command(
        OUTPUT ${_out}/description
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}
        COMMAND ${CMAKE_COMMAND} -E copy ${_about} ${_out}/description
        DEPENDS ${_about}
        COMMENT "" VERBATIM)
    list(APPEND QUORIX_PACK_TABLES ${_out}/QRX1.DAT ${_out}/description)
    install(FILES ${_out}/QRX1.DAT ${_out}/description
            DESTINATION ${QUORIX_INSTALL_DATADIR}/packs/${_pack})
endforeach()
add_custom_target(question_packs ALL DEPENDS ${QUORIX_PACK_TABLES})
