/*
 * Decides whether a typed answer is right. The record's type selects which of its texts count,
 * accepted_forms normalises those, normalise_typed does the same for the player's text, and
 * is_right compares the two. Both sides must have gone through their step first, because the
 * comparison itself only forgives trailing blanks.
 */
#include "questions/judge.h"

#include "support/failure.h"
#include "text/text.h"

namespace qx {

using text::without_trailing_blanks;

bool texts_equal(std::string_view a, std::string_view b) {
    return without_trailing_blanks(a) == without_trailing_blanks(b);
}

std::string without_punctuation(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    // Punctuation goes first, so blanks that stood around it become neighbours and are then
    // paired: "A . B" turns into "A  B" and then "A B".
    for (char c : text)
        if (c != '.' && c != ',') kept += c;
    std::string out;
    out.reserve(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        out += kept[i];
        if (kept[i] == ' ' && i + 1 < kept.size() && kept[i + 1] == ' ') ++i;
    }
    return out;
}

std::string normal_form(std::string_view text) {
    return without_punctuation(text::upper(text));
}

// The result refers into q, so q must outlive it.
const std::string& choice_named(const Question& q, std::string_view digit) {
    if (texts_equal(digit, "1")) return q.cword1;
    if (texts_equal(digit, "2")) return q.cword2;
    if (texts_equal(digit, "3")) return q.cword3;
    fail_undefined("CWORD" + std::string(without_trailing_blanks(digit)));
}

std::array<FormSource, 4> form_sources(int type) {
    using S = FormSource;
    switch (type) {
        case qtype::TrueFalse:
            // The choice fields of this kind hold the explanation, not further answers.
            return {S::Answer, S::None, S::None, S::None};
        case qtype::MultipleChoice:
            // Both the digit and the wording of the choice are accepted.
            return {S::Answer, S::None, S::RightChoice, S::None};
        case qtype::Scrambled:
            // CHOICE1 is left out because it is the scrambled word on show.
            return {S::Answer, S::None, S::Choice2, S::None};
        default:
            return {S::Answer, S::Choice1, S::Choice2, S::Choice3};
    }
}

AcceptedForms accepted_forms(const Question& q) {
    AcceptedForms f;
    auto form = [&](FormSource s) -> std::string {
        switch (s) {
            case FormSource::Answer:
                return normal_form(q.aword);
            case FormSource::Choice1:
                return normal_form(q.cword1);
            case FormSource::Choice2:
                return normal_form(q.cword2);
            case FormSource::Choice3:
                return normal_form(q.cword3);
            case FormSource::RightChoice:
                return normal_form(choice_named(q, f.expected));
            case FormSource::None:
                break;
        }
        return {};
    };
    const auto sources = form_sources(q.type);
    // Must be filled before the loop: RightChoice reads f.expected to find its choice.
    f.expected = form(sources[0]);
    for (std::size_t i = 0; i < f.alternative.size(); ++i) f.alternative[i] = form(sources[i + 1]);
    return f;
}

std::optional<char> yes_no_letter(std::string_view n) {
    for (const char* yes : {"Y", "TRUE", "YES"})
        if (texts_equal(n, yes)) return 'T';
    for (const char* no : {"N", "FALSE", "NO"})
        if (texts_equal(n, no)) return 'F';
    return std::nullopt;
}

std::string normalise_typed(std::string_view typed) {
    // "yes ." becomes "YES " here, and the blank left behind is disregarded by yes_no_letter,
    // giving T. Stored forms do not get this last step, so a record matches a typed yes only if it
    // holds T.
    std::string n = normal_form(text::strip_blanks(typed));
    if (const auto letter = yes_no_letter(n)) return std::string(1, *letter);
    return n;
}

bool is_right(const AcceptedForms& forms, std::string_view typed_normalised) {
    // An empty stored form would make an empty answer, or a time-out, right.
    auto matches = [&](std::string_view form) {
        return !without_trailing_blanks(form).empty() && texts_equal(typed_normalised, form);
    };
    if (matches(forms.expected)) return true;
    for (const std::string& alt : forms.alternative)
        if (matches(alt)) return true;
    return false;
}

}  // namespace qx
