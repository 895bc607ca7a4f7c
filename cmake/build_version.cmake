# Writes build_version.h with the build that --version shows, looked up at
# every build (the header changes only when the build does):
#   - the commit, when the source folder is itself a git checkout (with
#     "-modified" for changes not committed);
#   - else the commit a release archive was made from (`git archive` writes
#     it into cmake/release_commit.txt);
#   - else the date of SOURCE_DATE_EPOCH (UTC), or of the build.
# A distribution that patches the source names its own version in PACKAGE
# (Debian's rules pass "Debian 1.23-1"), so the build never claims to be the
# plain commit it was not.
include(${CMAKE_CURRENT_LIST_DIR}/own_checkout.cmake)
own_checkout("${SOURCE_DIR}" checkout)
set(commit "")
if(checkout)
    execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT commit STREQUAL "")
    execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes ERROR_QUIET)
    set(build "${commit}")
    if(NOT changes STREQUAL "")
        string(APPEND build "-modified")
    endif()
else()
    file(READ "${SOURCE_DIR}/cmake/release_commit.txt" released)
    string(STRIP "${released}" released)
    if(released MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]")
        string(SUBSTRING "${released}" 0 12 build)
    else()
        # string(TIMESTAMP) reads SOURCE_DATE_EPOCH itself.
        string(TIMESTAMP build "%Y-%m-%d" UTC)
    endif()
endif()
if(NOT PACKAGE STREQUAL "")
    string(APPEND build " (${PACKAGE})")
endif()
file(WRITE "${OUTPUT}.new"
     "// Generated at build time by cmake/build_version.cmake.\n"
     "#pragma once\n\n"
     "namespace qx::build {\n"
     "inline constexpr char kBuild[] = \"${build}\";\n"
     "}  // namespace qx::build\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
