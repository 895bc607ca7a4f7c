// Judging a typed answer: both sides are brought into one normal form and
// compared as whole texts. Every acceptable variant of an answer is stored in
// the record; the only equivalences known here are the yes/no words.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "questions/question.h"

namespace qx {

// Equal once trailing blanks are disregarded on both sides; a leading blank
// counts, and a text never equals one it only begins.
bool texts_equal(std::string_view a, std::string_view b);

// Drops full stops and commas, then makes each pair of adjacent blanks one
// in a single left-to-right pass (three blanks become two).
std::string without_punctuation(std::string_view text);

// a-z turned into A-Z, then without_punctuation.
std::string normal_form(std::string_view text);

// The expected answer and up to three alternatives, each in normal form; an
// empty alternative accepts nothing.
struct AcceptedForms {
    std::string expected;
    std::array<std::string, 3> alternative;
};

// Where each accepted form of a kind of question comes from: the expected
// answer first, then alternatives 1 to 3. RightChoice is the text of the
// choice that the expected answer names.
enum class FormSource { None, Answer, Choice1, Choice2, Choice3, RightChoice };
std::array<FormSource, 4> form_sources(int type);

// The text of choice "1", "2" or "3" as `digit` names it. Any other text
// names a choice the record does not have: an undefined-identifier failure
// for "CWORD" followed by that text.
const std::string& choice_named(const Question& q, std::string_view digit);

// The forms a record accepts. A multiple-choice record whose answer names no
// choice cannot be judged and fails as choice_named does.
AcceptedForms accepted_forms(const Question& q);

// 'T' for the normal forms Y, YES and TRUE, 'F' for N, NO and FALSE.
std::optional<char> yes_no_letter(std::string_view normalised);

// The typed answer, stripped and normalised, with Y/YES/TRUE made T and
// N/NO/FALSE made F whatever the kind of question.
std::string normalise_typed(std::string_view typed);

// True when the normalised typed answer equals one of the forms. A form that
// is empty (or only blanks) accepts nothing, the expected answer included.
bool is_right(const AcceptedForms& forms, std::string_view typed_normalised);

}  // namespace qx
