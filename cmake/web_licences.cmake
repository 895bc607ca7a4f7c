# Writes the web page's LICENSES.txt: the game's licence, the questions'
# licence (the page serves their tables), which fonts its glyphs came from
# (the glyph table names them), and the fonts' terms from Debian's
# console-setup package.
file(READ ${LICENSE} game)
file(READ ${QUESTIONS_LICENSE} questions)
file(STRINGS ${GLYPHS} made LIMIT_COUNT 1 REGEX "Made by make_glyph_table")
string(REGEX REPLACE "^// Made by make_glyph_table from (.*) and the game's own$" "\\1" fonts "${made}")
string(REPLACE ", " ",\n  " fonts "${fonts}")
set(terms "(${FONT_TERMS} was not found when the page was built.)\n")
if(EXISTS ${FONT_TERMS})
    execute_process(COMMAND gzip -dc ${FONT_TERMS} OUTPUT_VARIABLE terms RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot read ${FONT_TERMS}")
    endif()
endif()
file(WRITE ${OUTPUT}.new
"Quorix\n======\n\n${game}\n\n"
"The questions\n=============\n\n${questions}\n\n"
"The screen's glyphs\n===================\n\n"
"The characters on the screen are drawn from Debian's console fonts\n"
"(package console-setup-linux):\n  ${fonts}.\n"
"The box lines, shades and blocks are the game's own drawing. Debian's\n"
"copyright file for console-setup says: \"All console fonts are public\n"
"domain by nature.\" The terms of the fonts they were made from follow, as\n"
"that package states them.\n\n"
"${terms}")
file(RENAME ${OUTPUT}.new ${OUTPUT})
