cmake_minimum_required(VERSION 3.25)

# Builds a table from a fixture, checks the table against its source and
# dumps it: the dump must show the texts as written, code page 437 letters
# included, and the plain fields as stored.

file(MAKE_DIRECTORY "${WORK}")
set(table "${WORK}/QRX1.DAT")
file(REMOVE "${table}")

execute_process(COMMAND "${BUILDER}" -o "${table}" "${FIXTURE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "qrxbuild failed")
endif()
execute_process(COMMAND "${CHECKER}" --records --table "${table}" "${FIXTURE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the built table does not match its source:\n${out}")
endif()

# Read-only, as a table under review may well be.
file(CHMOD "${table}" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
execute_process(COMMAND "${DUMPER}" "${table}" RESULT_VARIABLE rc OUTPUT_VARIABLE dump)
file(CHMOD "${table}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "qrxdump failed")
endif()
foreach(want
        "# [^\n]*: 12 records\n"
        "# record 1, true-false\nCATEGORY: 01001\nQUESTION: The novel Les Misérables was written by Victor Hugo\\.\nANSWER: T\nCHOICE1: Hugo published it in 1862,\nCHOICE2: while living in exile on Guernsey\\.\nCHOICE3: \nTYPE: 1\nTAG: F\n"
        "# record 8, pair\nCATEGORY: 01008\n")
    if(NOT dump MATCHES "${want}")
        message(FATAL_ERROR "the dump lacks '${want}':\n${dump}")
    endif()
endforeach()
