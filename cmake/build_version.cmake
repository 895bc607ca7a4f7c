# Writes build_version.h with the build: the git commit when
# the source is a checkout, else the build date (SOURCE_DATE_EPOCH honoured).
# Run at every build; the header changes only when the build does.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE git_failed ERROR_QUIET)
if(git_failed OR commit STREQUAL "")
    string(TIMESTAMP build "%Y-%m-%d" UTC)
else()
    execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes ERROR_QUIET)
    set(build "${commit}")
    if(NOT changes STREQUAL "")
        string(APPEND build "-modified")
    endif()
endif()
file(WRITE "${OUTPUT}.new"
     "// Generated at build time by cmake/build_version.cmake.\n"
     "#pragma once\n\n"
     "namespace qx::build {\n"
     "inline constexpr char kBuild[] = \"${build}\";\n"
     "}  // namespace qx::build\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
