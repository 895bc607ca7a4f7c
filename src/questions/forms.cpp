/*
 * Turns a loaded record into the text on screen, choosing the layout by the record's type. Lines
 * are assembled first and padded last, so the blanks in front count the whole line. Where a stored
 * answer has to be interpreted, the normal form and choice lookup of the judging code are used, so
 * the text shown agrees with what is accepted.
 */
#include "questions/forms.h"

#include "questions/judge.h"
#include "text/text.h"

namespace qx {

namespace {

// "TRUE" or "FALSE", then the explanation when the record has one.
std::string verdict_line(std::string_view verdict, const Question& q) {
    std::string line(verdict);
    // The second text is used only behind a first: with "A" and "B" a FALSE verdict reads "FALSE:
    // A B".
    if (!q.cword1.empty()) {
        line += ": " + q.cword1;
        if (!q.cword2.empty()) line += " " + q.cword2;
    }
    return line;
}

std::string join(std::string_view a, std::string_view b, std::string_view c) {
    std::string s(a);
    s += b;
    s += c;
    return s;
}

}  // namespace

std::string centred(std::string_view line) {
    int length = static_cast<int>(line.size());
    // A line of 11 gets (58 - 11) / 2 = 23 blanks. Without the test a line of 60 or more would
    // give a negative count, which becomes a huge size.
    std::string out(length < kWindowWidth ? (kWindowWidth - length) / 2 : 0, ' ');
    out += line;
    return out;
}

std::string with_colon(std::string_view clue) {
    std::string out(clue);
    // An empty clue must be caught before back() and gets a colon too.
    if (out.empty() || std::string_view(":.!\"?").find(out.back()) == std::string_view::npos)
        out += ':';
    return out;
}

std::string question_form(const Question& q) {
    switch (q.type) {
        case qtype::TrueFalse:
            return centred("TRUE OR FALSE:  " + q.question);
        case qtype::MultipleChoice: {
            std::string s = join(q.question, text::kBlankLine, "1. " + q.cword1);
            s += join(text::kCrLf, "2. ", q.cword2);
            if (!q.cword3.empty()) s += join(text::kCrLf, "3. ", q.cword3);
            return s;
        }
        case qtype::Scrambled:
            return join("SCRAMBLED WORD CLUE - " + with_colon(q.question), text::kBlankLine,
                        centred(q.cword1));
        default:
            return centred(q.question);
    }
}

std::string shown_answer(const Question& q) {
    return q.type == qtype::Pair ? q.aword + " or " + q.cword1 : q.aword;
}

std::string answer_form(const Question& q) {
    switch (q.type) {
        case qtype::TrueFalse:
            return join(centred(q.question), text::kBlankLine,
                        centred(verdict_line(q.aword == "T" ? "TRUE" : "FALSE", q)));
        case qtype::MultipleChoice:
            // The normal form lets a stored "2." name the second choice.
            return join(q.question, text::kBlankLine,
                        centred(choice_named(q, normal_form(q.aword))));
        case qtype::Scrambled:
            // Centred as the question alone: the colon hangs off its end.
            return join(with_colon(centred(q.question)), text::kBlankLine,
                        centred(q.cword1 + "  -  " + q.aword));
        case qtype::FillIn:
        case qtype::Pair:
            return join(centred(q.question), text::kBlankLine, centred(shown_answer(q)));
        default:
            return centred(q.question + " " + q.aword);
    }
}

std::string correct_answer_line(const Question& q) {
    // Returned before normalising, so the sentence keeps its own case and punctuation.
    if (q.type == qtype::Complete) return q.question + " " + q.aword;
    std::string expected = normal_form(q.aword);
    // These two tests come before the type is looked at, so a T or F answer of another kind is
    // also spelt out.
    if (texts_equal(expected, "T")) return "TRUE";
    if (texts_equal(expected, "F")) return verdict_line("FALSE", q);
    if (q.type == qtype::MultipleChoice) return choice_named(q, expected);
    return expected;
}

}  // namespace qx
