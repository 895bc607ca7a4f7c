// The texts a question is shown in: while the player answers (the question
// form), after a right answer (the answer form) and the one-line correct
// answer after a wrong one. Lines end in CR LF; the question window wraps
// them to 58 columns.
#pragma once

#include <string>
#include <string_view>

#include "questions/question.h"

namespace qx {

// The line preceded by floor((58 - length) / 2) blanks, none when it is 58
// or longer.
std::string centred(std::string_view line);

// The clue of a scrambled word with a colon after it, unless it already ends
// in a colon, full stop, exclamation mark, double quote or question mark.
std::string with_colon(std::string_view clue);

std::string question_form(const Question& q);

// The answer as the right-answer screen names it: for two equal answers
// "first or second", otherwise the answer itself.
std::string shown_answer(const Question& q);

// Takes the record's own answer; the pairing of two equal answers is done here.
std::string answer_form(const Question& q);

std::string correct_answer_line(const Question& q);

}  // namespace qx
