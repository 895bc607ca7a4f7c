#include "questions/judge.h"

#include "support/errors.h"

namespace qx {

namespace {

std::string_view without_trailing_blanks(std::string_view s) {
    std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

}  // namespace

bool texts_equal(std::string_view a, std::string_view b) {
    return without_trailing_blanks(a) == without_trailing_blanks(b);
}

std::string NOPUNC(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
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
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return NOPUNC(upper);
}

const std::string& choice_named(const Question& q, std::string_view digit) {
    if (texts_equal(digit, "1")) return q.cword1;
    if (texts_equal(digit, "2")) return q.cword2;
    if (texts_equal(digit, "3")) return q.cword3;
    fail_undefined("CWORD" + std::string(without_trailing_blanks(digit)));
}

AcceptedForms accepted_forms(const Question& q) {
    AcceptedForms f;
    f.expected = normal_form(q.aword);
    if (q.type > qtype::Scrambled) f.alternative[0] = normal_form(q.cword1);
    if (q.type == qtype::MultipleChoice)
        f.alternative[1] = normal_form(choice_named(q, f.expected));
    else if (q.type > qtype::MultipleChoice)
        f.alternative[1] = normal_form(q.cword2);
    if (q.type > qtype::Scrambled) f.alternative[2] = normal_form(q.cword3);
    return f;
}

std::string normalise_typed(std::string_view typed) {
    std::size_t first = typed.find_first_not_of(' ');
    typed = first == std::string_view::npos ? std::string_view{} : typed.substr(first);
    std::string n = normal_form(without_trailing_blanks(typed));
    for (const char* yes : {"Y", "TRUE", "YES"})
        if (texts_equal(n, yes)) return "T";
    for (const char* no : {"N", "FALSE", "NO"})
        if (texts_equal(n, no)) return "F";
    return n;
}

bool is_right(const AcceptedForms& forms, std::string_view typed_normalised) {
    if (texts_equal(typed_normalised, forms.expected)) return true;
    for (const std::string& alt : forms.alternative)
        if (!alt.empty() && texts_equal(typed_normalised, alt)) return true;
    return false;
}

}  // namespace qx
