/*
 * Reads the current record of an open question table and checks its shape. Key and TYPE are stored
 * in the clear, while the question, answer and choices are descrambled on the way in. TYPE is
 * validated before any text is taken, so a loaded question has a kind the rest of the code can
 * switch on.
 */
#include "questions/record.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "questions/scramble.h"
#include "text/text.h"

namespace qx {
namespace {

// Whole numbers written plainly, as a numeric field holds them: blanks, an
// optional sign, digits and at most one decimal point. strtod would also take
// hexadecimal, exponents, "inf" and "nan".
std::optional<double> plain_number(const std::string& field) {
    const std::string text = text::strip_blanks(field);
    if (text.empty()) return std::nullopt;
    std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    // A lone sign or point gets this far without being a number.
    if (!digits) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

Question load_one(const formats::DbfTable& table) {
    // Stripping follows descrambling, since padding blanks show as blanks only in the clear text.
    auto text = [&](const char* field) { return text::strip_blanks(descramble(table.get(field))); };
    Question q;
    const auto kind = record_kind(table);
    if (!kind)
        fail_run("TYPE = " + text::strip_blanks(table.get("TYPE")) + " of " + record_key(table), 0);
    q.type = *kind;
    q.question = text("QUESTION");
    q.aword = text("ANSWER");
    q.cword1 = text("CHOICE1");
    q.cword2 = text("CHOICE2");
    q.cword3 = text("CHOICE3");
    return q;
}

}  // namespace

const std::vector<formats::DbfField>& table_fields() {
    // Built once, at the first call, so the returned reference stays good afterwards.
    static const std::vector<formats::DbfField> fields = {
        {"CATEGORY", 'C', 5, 0, 0},  {"QUESTION", 'C', 254, 0, 0}, {"ANSWER", 'C', 64, 0, 0},
        {"CHOICE1", 'C', 160, 0, 0}, {"CHOICE2", 'C', 160, 0, 0},  {"CHOICE3", 'C', 160, 0, 0},
        {"TYPE", 'N', 1, 0, 0},      {"TAG", 'L', 1, 0, 0},
    };
    return fields;
}

std::string question_key(int topic, int number) {
    char buf[16];
    // Widths 2 and 3 pad with blanks, which the loop turns into zeros: 12 and 45 give "12 45",
    // then "12045". A number too wide for its place is not cut to it, so the key would grow past
    // five characters.
    std::snprintf(buf, sizeof buf, "%2d%3d", topic, number);
    std::string key(buf);
    for (char& c : key)
        if (c == ' ') c = '0';
    return key;
}

std::string record_key(const formats::DbfTable& table) {
    return std::string(text::without_trailing_blanks(table.get("CATEGORY")));
}

bool has_question_fields(const formats::DbfTable& table) {
    // The field's order and any additional fields do not matter, only name, type and least width.
    auto is = [&](const char* name, char type, int min_width = 1) {
        const formats::DbfField* f = table.field(name);
        return f && f->type == type && f->length >= min_width;
    };
    return is("CATEGORY", 'C', 5) && is("QUESTION", 'C') && is("ANSWER", 'C') &&
           is("CHOICE1", 'C') && is("CHOICE2", 'C') && is("CHOICE3", 'C') && is("TYPE", 'N') &&
           is("TAG", 'L');
}

std::optional<int> record_kind(const formats::DbfTable& table) {
    const auto v = plain_number(table.get("TYPE"));
    // The range is tested on the double, before the cast, so a huge value never reaches the
    // conversion to int. "4." passes as 4.
    if (!v || *v != std::floor(*v) || *v < qtype::TrueFalse || *v > qtype::Pair)
        return std::nullopt;
    return static_cast<int>(*v);
}

Question load_question(const formats::DbfTable& table) {
    // load_one reads through the table several times; wrapping it whole turns a failed read in any
    // of them into the run-time failure.
    return reading_table([&] { return load_one(table); });
}

}  // namespace qx
