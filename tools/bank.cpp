/*
 * Turns parsed question records into the game's CP437 form, checks them against the game's own
 * judging and window rules, and writes and re-reads the question table. `convert` comes first: its
 * results point back at the source records, which must outlive them, and a record it marks
 * unusable is left out of the text checks but still counted by its key. Problems are collected in
 * a list instead of stopping at the first, while the searches for repeats and given-away answers
 * return separate findings. `check_table` needs the same records, in the same order, and the same
 * key that `write_table` was given.
 */
#include "tools/bank.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <stdexcept>

#include "formats/dbf.h"
#include "questions/forms.h"
#include "questions/judge.h"
#include "questions/record.h"
#include "questions/scramble.h"
#include "support/array1.h"
#include "text/cp437.h"
#include "text/text.h"
#include "text/wrap.h"

namespace qx::tools {

namespace {

// The questions of a topic that a game of four players asks at most.
constexpr int kAskedPerTopic = 40;

// Returns a pointer to a member, so that the const and the non-const `member` below share one
// switch. The default stands for the third choice, and a value outside the enumeration would land
// there too.
std::string Question::*slot_member(Slot slot) {
    switch (slot) {
        case kQuestion:
            return &Question::question;
        case kAnswer:
            return &Question::aword;
        case kChoice1:
            return &Question::cword1;
        case kChoice2:
            return &Question::cword2;
        default:
            return &Question::cword3;
    }
}

std::string& member(Question& q, Slot slot) {
    return q.*slot_member(slot);
}
const std::string& member(const Question& q, Slot slot) {
    return q.*slot_member(slot);
}

// Gives the character itself and its number, such as `“` (U+201C). The number has at least four
// hex digits, and even eight of them with the prefix and the end mark need 11 of the 16 bytes.
std::string code_point_name(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    std::string shown;
    text::append_utf8(shown, cp);
    return "`" + shown + "` (" + buf + ")";
}

// The hint is appended straight after the sentence about the code page, so each one brings its own
// colon or blank with it. Look-alike quotes and dashes get the exact ASCII character to type; what
// is not listed gets general advice.
std::string replacement_hint(char32_t cp) {
    switch (cp) {
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x2032:
            return ": write ' instead";
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x2033:
            return ": write \" instead";
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2212:
            return ": write - instead";
        case 0x2026:
            return ": write ... instead";
        case 0xFFFD:
            return " (the file is not valid UTF-8 here)";
        default:
            return ": write it another way (a plain letter, or in words)";
    }
}

// The plain letter a player types for an accented one of the code page
// (e for é, A for Ä), or 0 when there is none.
char plain_letter(unsigned char cp437) {
    // The lookup goes through Unicode because the accented forms of one letter lie side by side
    // there, which they do not in the code page. Byte 0x82 is é, U+00E9, which falls in 0xE8 to
    // 0xEB and gives 'e'.
    const char32_t c = text::cp437_to_unicode(cp437);
    struct Fold {
        char32_t first, last;
        char plain;
    };
    // The ranges leave gaps on purpose: 0xC6 and 0xE6 (Æ, æ) or 0xDF (ß) have no single plain
    // letter, so they fall through to 0 and the caller cannot propose a spelling.
    static const Fold folds[] = {
        {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'},
        {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'},
        {0xE0, 0xE5, 'a'}, {0xE7, 0xE7, 'c'}, {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'},
        {0xF1, 0xF1, 'n'}, {0xF2, 0xF6, 'o'}, {0xF9, 0xFC, 'u'}, {0xFD, 0xFF, 'y'},
    };
    for (const Fold& f : folds)
        if (c >= f.first && c <= f.last) return f.plain;
    return 0;
}

// The name of the source field a slot holds for a kind of record.
std::string field_name(int type, Slot slot) {
    // Question and answer are called the same in every kind of record, so they are settled first;
    // the other slots depend on the type. The second slot of a scrambled record is `letters:`, for
    // example, and the ones after it are `also:`.
    switch (slot) {
        case kQuestion:
            return "question:";
        case kAnswer:
            return "answer:";
        default:
            break;
    }
    switch (type) {
        case qtype::TrueFalse:
            return "explain:";
        case qtype::MultipleChoice:
            return "choice:";
        case qtype::Scrambled:
            return slot == kChoice1 ? "letters:" : "also:";
        case qtype::Pair:
            return slot == kChoice1 ? "second:" : "also:";
        default:
            return "also:";
    }
}

// The text shown to a reader of the tool's report: the CP437 bytes in UTF-8.
std::string shown(std::string_view cp437) {
    std::string s(1, '`');
    return s.append(text::cp437_to_utf8(cp437)).append(1, '`');
}

std::string without_trailing_blanks(std::string s) {
    return std::string(text::without_trailing_blanks(s));
}

// Changes ASCII letters only, which is enough for its one use: turning an entry of
// kSmallNumberWords into the `also:` line a message proposes.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Number words, as a player would spell a number: "SEVEN", "TWENTY-ONE",
// "ONE HUNDRED". The game knows none of them; the bank must.
const char* const kSmallNumberWords[] = {
    "ZERO",     "ONE",     "TWO",     "THREE",     "FOUR",     "FIVE",     "SIX",
    "SEVEN",    "EIGHT",   "NINE",    "TEN",       "ELEVEN",   "TWELVE",   "THIRTEEN",
    "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN", "TWENTY"};

// Expects capitals, as the normal form gives them. "TWENTY-ONE" splits into two words that are
// both in the vocabulary and passes; "SEVEN SEAS" fails on its second word. The word order is not
// looked at, so "HUNDRED TWO" passes as well.
bool is_number_word(std::string_view normalised) {
    static const std::vector<std::string> vocabulary = [] {
        std::vector<std::string> v(std::begin(kSmallNumberWords), std::end(kSmallNumberWords));
        for (const char* w : {"THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY",
                              "HUNDRED", "THOUSAND", "MILLION", "BILLION", "DOZEN"})
            v.push_back(w);
        return v;
    }();
    // Words split at blanks and hyphens; "AND" only between two number words.
    std::vector<std::string> words(1);
    // The list starts with one empty word, and a separator opens a new one only when the last has
    // letters. Runs of blanks therefore leave no empty words behind, and at most one empty word
    // remains at the end, removed below.
    for (char c : normalised) {
        if (c == ' ' || c == '-') {
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back() += c;
        }
    }
    if (words.back().empty()) words.pop_back();
    // Tested before all_of, which is true for an empty list and would call a blank text a number.
    if (words.empty() || words.front() == "AND" || words.back() == "AND") return false;
    return std::all_of(words.begin(), words.end(), [](const std::string& w) {
        return w == "AND" || std::find(vocabulary.begin(), vocabulary.end(), w) != vocabulary.end();
    });
}

// The letters and digits of a text in upper case, sorted: what a scrambled
// word is made of, whatever its blanks, hyphens and apostrophes.
std::string letters_sorted(std::string_view text) {
    // "New York" and "NEW-YORK" both give "EKNORWY", so two spellings compare equal when they use
    // the same letters equally often. Bytes beyond ASCII letters and digits are dropped, accented
    // letters among them.
    std::string out;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// "The", "A" or "An" at the start of a text, followed by a blank; empty when
// there is none.
std::string leading_article(std::string_view text) {
    // The blank is part of each pattern, which keeps "Theatre" from matching. A text no longer
    // than the pattern is passed over, so "The " alone has no article: cutting it off would leave
    // nothing to propose.
    for (std::string_view a : {"THE ", "AN ", "A "}) {
        if (text.size() <= a.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < a.size() && same; ++i) {
            char c = text[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            same = c == a[i];
        }
        // Returned as typed, without the blank; the caller skips size() + 1 characters to reach
        // the rest. "The Nile" gives "The", and the rest starts at index 4.
        if (same) return std::string(text.substr(0, a.size() - 1));
    }
    return {};
}

// A right choice is found from the stored digit: '2' - '1' is 1, and kChoice1 + 1 is the second
// choice. This needs the choice slots to be numbered in a row and the answer to be a digit from 1
// to 3, which the record checker and find_repeats test beforehand.
Slot slot_of(FormSource source, const Question& q) {
    switch (source) {
        case FormSource::Choice1:
            return kChoice1;
        case FormSource::Choice2:
            return kChoice2;
        case FormSource::Choice3:
            return kChoice3;
        case FormSource::RightChoice:
            return static_cast<Slot>(kChoice1 + (q.aword[0] - '1'));
        default:
            return kAnswer;
    }
}

// The texts a player types to be right, with the slot each is stored in and
// its normal form, as the game's judge takes them. The verdict letter of a
// true-false record and the digit of a multiple-choice one have rules of
// their own and are left out, and so is every empty alternative.
struct TypedForm {
    Slot slot;
    std::string normal;
};

// Walks the sources and the accepted forms in step: entry 0 is the expected form, and entry i
// after it is alternative[i - 1]. Both must keep the same order, or a form would be reported
// against the wrong source field.
std::vector<TypedForm> typed_forms(const Question& q) {
    std::vector<TypedForm> out;
    const auto sources = form_sources(q.type);
    const AcceptedForms forms = accepted_forms(q);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (sources[i] == FormSource::None) continue;
        if (sources[i] == FormSource::Answer &&
            (q.type == qtype::TrueFalse || q.type == qtype::MultipleChoice))
            continue;
        const Slot slot = slot_of(sources[i], q);
        const std::string& normal = i == 0 ? forms.expected : forms.alternative[i - 1];
        // An empty answer is kept although an empty alternative is dropped: an `also:` left out is
        // normal, but a missing answer has to reach the empty-answer check.
        if (slot != kAnswer && member(q, slot).empty()) continue;
        out.push_back({slot, normal});
    }
    return out;
}

// Runs the text checks on one usable record and appends what it finds to the caller's list. It
// holds references to the record and to that list, so both must outlive it; check_records uses it
// as a temporary for a single `run`.
class RecordChecker {
  public:
    RecordChecker(const BankRecord& b, std::vector<Problem>& out)
        : r_(*b.source), q_(b.question), out_(out) {}

    // The check for the type goes first, because check_choices sets choice_ok_, which `forms` and
    // the last line here read. The other checks do not depend on one another; their order is the
    // order of the messages.
    void run() {
        switch (q_.type) {
            case qtype::TrueFalse:
                if (q_.aword != "T" && q_.aword != "F")
                    problem(kAnswer, "true-false-answer",
                            "a true-false answer is T or F, not " + shown(q_.aword) +
                                ": write `answer: T` for a true statement, `answer: F` for a "
                                "false one");
                break;
            case qtype::MultipleChoice:
                check_choices();
                break;
            case qtype::Scrambled:
                check_letters();
                break;
            default:
                break;
        }
        check_accepted_forms();
        check_number_words();
        // A multiple-choice record whose answer names no choice has no right choice to lay out, so
        // its fit is left unchecked until the digit is corrected. The flag plays no part for the
        // other types.
        if (q_.type != qtype::MultipleChoice || choice_ok_) check_fit();
    }

  private:
    int line_of(Slot s) const { return r_.slots[s].line ? r_.slots[s].line : r_.line; }

    void problem(Slot s, const char* rule, const std::string& msg) {
        out_.push_back({r_.file, line_of(s), rule, msg});
    }

    // Whether there are two or three choices is read from the third one being empty. An answer of
    // "3" is thus right for three choices and a problem for two, and the result decides whether
    // later checks may use the answer.
    void check_choices() {
        int count = q_.cword3.empty() ? 2 : 3;
        choice_ok_ = q_.aword == "1" || q_.aword == "2" || (q_.aword == "3" && count == 3);
        if (!choice_ok_)
            problem(kAnswer, "choice-answer",
                    "answer " + shown(q_.aword) + " names none of the " + std::to_string(count) +
                        " choices: write the number of the right choice, " +
                        (count == 2 ? "1 or 2" : "1, 2 or 3"));
        // Compares each pair once: 1 with 2, 1 with 3, 2 with 3. The choices are compared in
        // normal form, as the judge would see them, and the problem is placed at the later of the
        // two.
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j) {
                Slot a = static_cast<Slot>(kChoice1 + i), b = static_cast<Slot>(kChoice1 + j);
                if (normal_form(member(q_, a)) == normal_form(member(q_, b)))
                    problem(b, "duplicate-choice",
                            "choices " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                                " read the same once typed (case, full stops and commas do not "
                                "count): make them differ");
            }
        // These checks concern what a player types in place of the number, so they apply to wrong
        // choices too. The article is reported on its own, while digit and number word exclude
        // each other, so one choice can bring at most two of these messages.
        for (int i = 0; i < count; ++i) {
            const Slot slot = static_cast<Slot>(kChoice1 + i);
            const std::string& text = member(q_, slot);
            const std::string n = without_trailing_blanks(normal_form(text));
            const std::string which = "choice " + std::to_string(i + 1) + " " + shown(text);
            if (const std::string article = leading_article(text); !article.empty())
                problem(slot, "choice-article",
                        which + " begins with `" + article +
                            "`, which a player who types the choice leaves out: write " +
                            shown(text.substr(article.size() + 1)));
            if (n == "1" || n == "2" || n == "3")
                problem(slot, "choice-digit",
                        which + " reads as the number of choice " + n +
                            ", so typing it would pick either: write it with its unit (`" + n +
                            " sides`)");
            else if (is_number_word(n))
                problem(slot, "choice-number-word",
                        which +
                            " is a number in words, which a player types in digits: "
                            "write it in digits (`7`, not `Seven`)");
        }
    }

    // Two tests in a row: the sorted letters must agree, and then the unsorted ones must differ.
    // For the answer LISTEN, "silent" passes, "listen" fails the second test as the answer itself,
    // and "listens" fails the first.
    void check_letters() {
        auto letters_of = [](std::string s) {
            std::string out;
            // Blanks are dropped and ASCII case is folded, with 32 as the distance from 'a' to
            // 'A'. Hyphens and apostrophes stay, unlike in letters_sorted, so the shuffled letters
            // must hold the same ones as the answer.
            for (char c : s)
                if (c != ' ') out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            return out;
        };
        std::string answer = letters_of(q_.aword), letters = letters_of(q_.cword1);
        std::string sorted_answer = answer, sorted_letters = letters;
        std::sort(sorted_answer.begin(), sorted_answer.end());
        std::sort(sorted_letters.begin(), sorted_letters.end());
        if (sorted_answer != sorted_letters)
            problem(kChoice1, "scrambled-letters",
                    shown(q_.cword1) + " is not a reordering of the letters of " + shown(q_.aword) +
                        ": write exactly the answer's letters, shuffled");
        else if (answer == letters)
            problem(kChoice1, "scrambled-letters",
                    shown(q_.cword1) + " is the answer itself: write its letters in another order");
        // The further answer is held to the looser rule of letters_sorted, since it may differ
        // from the answer in blanks, hyphens and apostrophes: "ICE-CREAM" goes with "ICE CREAM".
        if (!q_.cword2.empty() && letters_sorted(q_.cword2) != letters_sorted(q_.aword))
            problem(kChoice2, "scrambled-also",
                    "the further answer " + shown(q_.cword2) +
                        " cannot be made from the letters of " + shown(q_.aword) +
                        ": a scrambled word's `also:` is the same letters (with a blank, "
                        "hyphen or apostrophe); leave this one out");
    }

    // Yields nothing for a multiple-choice record with a bad answer digit, because the slot of the
    // right choice is computed from that digit. The author then sees the choice-answer problem
    // without others that merely follow from it.
    std::vector<TypedForm> forms() const {
        if (q_.type == qtype::MultipleChoice && !choice_ok_) return {};
        return typed_forms(q_);
    }

    // Works with three versions of a form: the stored text for the message, the normal form that
    // the judge compares, and the normal form without trailing blanks for emptiness and length.
    // One form can bring several problems; an empty one stops after the first, so the code below
    // may read n[0].
    void check_accepted_forms() {
        for (const TypedForm& f : forms()) {
            const Slot s = f.slot;
            const std::string& text = member(q_, s);
            const std::string& n = f.normal;
            std::string visible = without_trailing_blanks(n);
            std::string what = "accepted answer " + shown(text);
            if (n != text) what += " (typed as " + shown(n) + ")";
            if (visible.empty()) {
                problem(
                    s, "empty-answer",
                    what + " is empty once typed: write a word or a number, or leave the line out");
                continue;
            }
            // Accepts the codes from 32, the blank, to 122, 'z'. An é, byte 130, is refused, and
            // so is '{' at 123. The cast makes the comparison the same whether char is signed or
            // not.
            auto bad = std::find_if(n.begin(), n.end(), [](char c) {
                auto u = static_cast<unsigned char>(c);
                return u < 32 || u > 122;
            });
            if (bad != n.end()) {
                // The answer with its accented letters made plain, when they all can be.
                std::string plain = text;
                // The proposal is built from the stored text and not from the normal form, so it
                // keeps the author's capitals: "Café" becomes "Cafe". One character without a
                // plain letter is enough to drop the whole proposal, and the half-changed text is
                // then not shown.
                bool foldable = true;
                for (char& c : plain) {
                    auto u = static_cast<unsigned char>(c);
                    if (u >= 32 && u <= 122) continue;
                    c = plain_letter(u);
                    foldable = foldable && c != 0;
                }
                problem(
                    s, "typeable",
                    what + " holds " + shown(std::string(1, *bad)) +
                        ", which a player cannot type on a plain keyboard: " +
                        (foldable ? "write " + shown(plain) + " (the question may keep the accents)"
                                  : std::string("leave that character out")));
            }
            if (n[0] == ' ')
                problem(s, "leading-blank",
                        what + " starts with a blank once typed: start it with its first word");
            if (n.find("  ") != std::string::npos)
                problem(
                    s, "doubled-blank",
                    what + " holds two blanks in a row once typed: write one blank between words");
            // Trailing blanks do not count towards the length, so an answer of exactly kInputWidth
            // visible characters still passes.
            if (static_cast<int>(visible.size()) > kInputWidth)
                problem(s, "too-long",
                        what + " is " + std::to_string(visible.size()) +
                            " characters; a player can type " + std::to_string(kInputWidth) +
                            ": shorten it");
            // The letters that count as a verdict are tested first, so a form gets at most one of
            // these two messages. The T and F test covers the answer slot alone; an `also:` form
            // is not reported by it.
            if (yes_no_letter(n))
                problem(s, "yes-no",
                        what +
                            " is read as true or false when typed, so it can never be "
                            "right: ask for another word");
            else if (s == kAnswer && (texts_equal(n, "T") || texts_equal(n, "F")))
                problem(s, "true-false-letter",
                        what + " would be shown as " + (texts_equal(n, "T") ? "TRUE" : "FALSE") +
                            " after a wrong answer: ask for another word");
        }
    }

    // A number a player may type as digits or as a word needs both forms.
    // Small numbers only: nobody spells out a year.
    void check_number_words() {
        // Relies on the numbering of the types: true-false, multiple choice and scrambled come
        // before FillIn and are left out. Those after it take a typed answer that can be a number.
        if (q_.type < qtype::FillIn) return;
        std::vector<std::string> typed;
        for (const TypedForm& f : forms()) typed.push_back(without_trailing_blanks(f.normal));
        auto has = [&](const std::string& f) {
            return std::find(typed.begin(), typed.end(), f) != typed.end();
        };
        // Stops at 20, the last entry of kSmallNumberWords, which is indexed by the number itself.
        // With "7" accepted and SEVEN not, the message proposes `also: seven`; with both or
        // neither there is nothing to say.
        for (int n = 0; n <= 20; ++n) {
            std::string digits = std::to_string(n), word = kSmallNumberWords[n];
            if (has(digits) && !has(word))
                problem(kAnswer, "number-words",
                        "`" + digits + "` is accepted but not " + word +
                            ": add `also: " + lower(word) + "`");
            else if (has(word) && !has(digits))
                problem(kAnswer, "number-words",
                        word + " is accepted but not `" + digits + "`: add `also: " + digits + "`");
        }
    }

    // Lays out the texts with the same functions as the rest of the program and counts the wrapped
    // lines. Three limits are tested separately: the question as asked, the window after a right
    // answer, and the single line that shows the correct answer.
    void check_fit() {
        auto lines = [](const std::string& text) {
            return static_cast<int>(text::wrap_lines(text, kWindowWidth).size());
        };
        int asked = lines(question_form(q_));
        if (asked > kWindowLines)
            problem(kQuestion, "fit-question",
                    "the question takes " + std::to_string(asked) + " lines; the window has " +
                        std::to_string(kWindowLines) + " of " + std::to_string(kWindowWidth) +
                        " columns: shorten it");
        int answered = lines(answer_form(q_));
        if (answered > kAnswerFormLines)
            problem(kQuestion, "fit-answer",
                    "after a right answer the window needs " + std::to_string(answered) +
                        " lines; " + std::to_string(kAnswerFormLines) + " are free: shorten the " +
                        (q_.type == qtype::TrueFalse ? "question or the explanation"
                                                     : "question or the answer"));
        // This text is measured in characters and not wrapped, since it has to fit one line of the
        // box. The problem is placed at the explanation of a true-false record and at the answer
        // otherwise, where the author can shorten it.
        std::string correct = correct_answer_line(q_);
        if (static_cast<int>(correct.size()) > kCorrectLineWidth)
            problem(q_.type == qtype::TrueFalse ? kChoice1 : kAnswer, "fit-correct",
                    "the correct-answer line " + shown(correct) + " is " +
                        std::to_string(correct.size()) + " characters; the box holds " +
                        std::to_string(kCorrectLineWidth) + ": shorten the " +
                        (q_.type == qtype::TrueFalse  ? "explanation"
                         : q_.type == qtype::Complete ? "question or the answer"
                                                      : "answer"));
        if (q_.type == qtype::MultipleChoice)
            for (int i = 0; i < 3; ++i) {
                Slot s = static_cast<Slot>(kChoice1 + i);
                // The number in front of a choice takes three columns, so a choice of 10
                // characters needs 13. That is why the message allows kWindowWidth - 3 characters
                // of text.
                int width = 3 + static_cast<int>(member(q_, s).size());
                if (!member(q_, s).empty() && width > kWindowWidth)
                    problem(s, "fit-choice",
                            "choice " + std::to_string(i + 1) + " takes " + std::to_string(width) +
                                " columns with its number; the window has " +
                                std::to_string(kWindowWidth) + ": shorten it to " +
                                std::to_string(kWindowWidth - 3) + " characters");
            }
    }

    const SourceRecord& r_;
    const Question& q_;
    std::vector<Problem>& out_;
    // Set by check_choices and by nothing else, so it stays false for the other types. Whoever
    // reads it must look at the type first, as `run` and `forms` do.
    bool choice_ok_ = false;
};

// Topic and number of a five-digit key.
std::optional<std::pair<int, int>> split_key(const std::string& key) {
    // The length and the digits are checked first, so stoi cannot throw below. "03041" gives topic
    // 3 and number 41; whether they are in range is left to the caller.
    if (key.size() != 5 || key.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::pair{std::stoi(key.substr(0, 2)), std::stoi(key.substr(2))};
}

// The topic a file's name claims ("03-history.txt" -> 3), or 0.
int topic_of_file(const std::string& path) {
    // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, so the whole path is the
    // name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // The first character that is not a digit must be the hyphen at index 2, hence exactly two
    // digits in front. "3-history.txt" and "notes.txt" give 0, which check_keys takes as a file
    // that claims no topic.
    if (name.size() < 3 || name[2] != '-' || name.find_first_not_of("0123456789") != 2) return 0;
    return std::stoi(name.substr(0, 2));
}

// "topic 03 History".
std::string topic_name(int topic) {
    // The key of question 0 is built just for its first two digits, which write the topic the way
    // the keys do.
    return "topic " + question_key(topic, 0).substr(0, 2) + " " + topic_title(topic);
}

// "03001-03100".
std::string key_range(int topic) {
    return question_key(topic, 1) + "-" + question_key(topic, kQuestionsPerTopic);
}

// "038-040, 077" for the numbers missing from 1..100.
std::string missing_numbers(const std::array<bool, kQuestionsPerTopic + 1>& present) {
    std::string out;
    // Each round takes one run of missing numbers. With 38, 39, 40 and 77 missing, the run from 38
    // ends at 40 and is written as "038-040"; setting n to its end lets the loop go on at 41. A
    // run of one, such as 77, is written alone.
    for (int n = 1; n <= kQuestionsPerTopic; ++n) {
        if (present[n]) continue;
        int end = n;
        while (end < kQuestionsPerTopic && !present[end + 1]) ++end;
        if (!out.empty()) out += ", ";
        out += question_key(0, n).substr(2);
        if (end > n) out += "-" + question_key(0, end).substr(2);
        n = end;
    }
    return out;
}

// Goes over the records once for their keys and then over the topics for what is left to draw.
// Unusable records take part, so a text that needs correcting does not also make its topic look
// short.
void check_keys(const std::vector<BankRecord>& records, Scope scope, std::vector<Problem>& out) {
    std::map<std::string, const SourceRecord*> first;
    // Indexed by topic and question number from 1, so row and column 0 stay unused. `kinds` is
    // indexed by the type in the same way.
    std::array<std::array<bool, kQuestionsPerTopic + 1>, kTopics + 1> present{};
    std::array<std::array<int, 7>, kTopics + 1> kinds{};
    for (const BankRecord& b : records) {
        const SourceRecord& r = *b.source;
        auto split = split_key(r.key);
        if (!split) continue;  // not five digits: the parser said so
        auto [topic, number] = *split;
        if (topic < 1 || topic > kTopics || number < 1 || number > kQuestionsPerTopic) {
            out.push_back({r.file, r.line, "key-range",
                           "key " + r.key +
                               " is outside 01001-05100, so it is never drawn: write the topic "
                               "(01-05) and then the question's number (001-100)"});
            continue;
        }
        int file_topic = topic_of_file(r.file);
        // A key in the wrong file is reported but not dropped: the record goes on to count for the
        // topic that its key names, because the game goes by the key.
        if (file_topic != 0 && file_topic != topic)
            out.push_back({r.file, r.line, "key-topic",
                           "key " + r.key + " belongs to " + topic_name(topic) +
                               ", not to this file's " + topic_name(file_topic) +
                               ": give it a key of " + key_range(file_topic) +
                               " or move it to its topic's file"});
        // emplace leaves an existing entry alone, so the first record with a key keeps it and
        // later ones are reported with its place. They are skipped before the counting, so a key
        // used twice fills one number and adds one to the kinds.
        auto [it, fresh] = first.emplace(r.key, &r);
        if (!fresh) {
            out.push_back({r.file, r.line, "duplicate-key",
                           "key " + r.key + " is already used at " + it->second->file + ":" +
                               std::to_string(it->second->line) +
                               ", so this record is never drawn: give it a number of its topic "
                               "that is not used yet"});
            continue;
        }
        present[topic][number] = true;
        // The range test keeps an unknown type from indexing outside the seven counters.
        if (r.type >= 1 && r.type <= 6) ++kinds[topic][r.type];
    }
    // A check of single records ends here. The topic totals make sense for a whole pack, and the
    // minimum numbers further down for Scope::Bank alone.
    if (scope == Scope::Records) return;

    for (int topic = 1; topic <= kTopics; ++topic) {
        int drawable =
            static_cast<int>(std::count(present[topic].begin(), present[topic].end(), true));
        // The game stops on its error screen at the first pick from an empty topic.
        if (drawable == 0)
            out.push_back({"", 0, "topic-empty", empty_topic_message(topic)});
        else if (scope == Scope::Bank && drawable < kQuestionsPerTopic)
            out.push_back({"", 0, "topic-size",
                           topic_name(topic) + " has " + std::to_string(drawable) +
                               " of its 100 questions: missing " +
                               missing_numbers(present[topic])});
        if (scope != Scope::Bank) continue;
        const auto& k = kinds[topic];
        struct Need {
            const char* what;
            int have;
            int least;
        };
        // The last three kinds need 30 together and at least one each, so 28, 1 and 1 would do.
        // The four larger minimums add up to 85 of a topic's 100 questions, which leaves 15 free
        // to be of any kind.
        const Need needs[] = {
            {"true-false records", k[1], 15},
            {"multiple-choice records", k[2], 30},
            {"scrambled records", k[3], 10},
            {"fill-in, complete and pair records together", k[4] + k[5] + k[6], 30},
            {"fill-in records", k[4], 1},
            {"complete records", k[5], 1},
            {"pair records", k[6], 1},
        };
        for (const Need& n : needs)
            if (n.have < n.least)
                out.push_back({"", 0, "kind-mix",
                               topic_name(topic) + " has " + std::to_string(n.have) + " " + n.what +
                                   "; the bundled bank needs at least " + std::to_string(n.least)});
    }
}

// Takes the width as an int, as the field lengths are used here. text::padded would also cut a
// longer text, but `convert` stores no text that is wider than its field.
std::string padded(const std::string& text, int width) {
    return text::padded(text, static_cast<std::size_t>(width));
}

// "01030 (data/classic/01-literature.txt:172)".
std::string where(const SourceRecord& s) {
    return s.key + " (" + s.file + ":" + std::to_string(s.line) + ")";
}

// Two entries of one record: a key used twice in one pack is the
// duplicate-key problem, not a repeat.
bool same_record(const BankRecord& a, const BankRecord& b) {
    return a.pack == b.pack && a.source->key == b.source->key;
}

// The name or number a `complete` sentence ends in, as a player would type
// it before the answer: the last word when it is capitalised or starts with
// a digit ("by Alexandre", "at 221B", "is 22"), with the small words of a
// name that follow it ("the Ring of"). Empty when the sentence ends in an
// ordinary word.
std::string name_at_end(std::string_view sentence) {
    static const char* const small_words[] = {"of", "the", "de",  "da",  "di",  "du", "del",
                                              "la", "le",  "van", "von", "der", "y",  "and"};
    std::vector<std::string_view> words;
    std::size_t at = 0;
    // Splits at blanks; the test end > at skips the empty pieces between two blanks, so no word is
    // empty and front() below is allowed. The pieces are views into the sentence itself, which the
    // last line of the function relies on.
    while (at < sentence.size()) {
        std::size_t end = sentence.find(' ', at);
        if (end == std::string_view::npos) end = sentence.size();
        if (end > at) words.push_back(sentence.substr(at, end - at));
        at = end + 1;
    }
    // Steps back over the small words at the end. In "He wrote The Lord of the" it passes "the"
    // and "of" and stops at "Lord", whose capital is then tested, and the result is "Lord of the".
    // The comparison minds case, so "The" is not a small word.
    std::size_t first = words.size();
    while (first > 0 && std::find(std::begin(small_words), std::end(small_words),
                                  words[first - 1]) != std::end(small_words))
        --first;
    // A sentence that is empty or made of small words alone has no word left to test.
    if (first == 0) return {};
    const char c = words[first - 1].front();
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
    const char* begin = words[first - 1].data();
    return std::string(begin, static_cast<std::size_t>(sentence.data() + sentence.size() - begin));
}

// A text a player reads while a question is asked or after it is answered.
struct ShownText {
    Slot slot;
    const char* name;
};

// Lists what is on the screen and not what is accepted: the verdict letter, the choice digit, the
// shuffled letters and the `also:` forms are left out. The names go into the report, where two
// explanations, or the two halves of a pair, appear as one.
std::vector<ShownText> shown_texts(const BankRecord& b) {
    std::vector<ShownText> out{{kQuestion, "question"}};
    const Question& q = b.question;
    if (q.type == qtype::TrueFalse) {
        if (!q.cword1.empty()) out.push_back({kChoice1, "explanation"});
        if (!q.cword2.empty()) out.push_back({kChoice2, "explanation"});
    } else if (q.type == qtype::MultipleChoice) {
        out.push_back({kChoice1, "choice 1"});
        out.push_back({kChoice2, "choice 2"});
        if (!q.cword3.empty()) out.push_back({kChoice3, "choice 3"});
    } else {
        // Shown once the question is answered, right or wrong.
        out.push_back({kAnswer, "answer"});
        if (q.type == qtype::Pair) out.push_back({kChoice1, "answer"});
    }
    return out;
}

// True when `words`, a text in normal form, stands in `text` (normal form
// too) with no letter or digit touching it on either side.
bool holds_words(std::string_view text, std::string_view words) {
    // Bytes from 0x80 up count as letters, so that an accented letter next to a match keeps it
    // from passing as a whole word.
    auto word_char = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80;
    };
    // The search goes on one character after a rejected match. Looking for ROME in "CHROMES AND
    // ROME", the match inside CHROMES touches H and S and is refused, and the one at the end is
    // still found. The words must not be empty; find_given_away drops empty answers before it
    // calls this.
    for (std::size_t at = text.find(words); at != std::string_view::npos;
         at = text.find(words, at + 1)) {
        const std::size_t end = at + words.size();
        if ((at == 0 || !word_char(text[at - 1])) && (end == text.size() || !word_char(text[end])))
            return true;
    }
    return false;
}

// An answer of two words or more, a leading THE aside (THE ALPS is one).
bool is_phrase(std::string_view normal) {
    // The text must come without trailing blanks, or a single word would count as two. After the
    // THE is taken off, a blank that remains means at least two words; a hyphenated word counts as
    // one.
    if (normal.substr(0, 4) == "THE ") normal.remove_prefix(4);
    return normal.find(' ') != std::string_view::npos;
}

}  // namespace

// The key is the first column of the table, so the slots start at index 1. write_table fills its
// rows in this same order, and the slots must be numbered as the columns stand.
const formats::DbfField& slot_field(Slot slot) {
    return table_fields()[1 + slot];
}

// Gives back one record per source record, in the same order, including those that fail. A bad
// slot does not end the work on its record, so an author sees the problems of all its slots at
// once.
std::vector<BankRecord> convert(const std::vector<SourceRecord>& records,
                                std::vector<Problem>& problems) {
    std::vector<BankRecord> out;
    out.reserve(records.size());
    for (const SourceRecord& r : records) {
        BankRecord b;
        // Points into the caller's vector, which must therefore neither go away nor be resized
        // while the results are in use.
        b.source = &r;
        b.question.type = r.type;
        // Starts from what the parser found, and the loop can only lower it, so a record stays
        // unusable once one slot has failed.
        b.usable = r.complete;
        for (int i = 0; i < kSlots; ++i) {
            auto slot = static_cast<Slot>(i);
            const SourceText& t = r.slots[slot];
            if (t.line == 0) continue;
            text::Cp437Conversion c = text::utf8_to_cp437(t.text);
            // Tested before `missing`, because text that is not UTF-8 also reports U+FFFD as
            // missing and would get the wrong message. The offset counts from 0, while the message
            // counts bytes from 1.
            if (c.invalid) {
                problems.push_back({r.file, t.line, "utf8",
                                    "the text is not valid UTF-8 from its byte " +
                                        std::to_string(c.offset + 1) +
                                        " on (a stray, cut-short or overlong sequence): save "
                                        "the file as UTF-8, or type that character again"});
                b.usable = false;
                continue;
            }
            if (c.missing) {
                problems.push_back({r.file, t.line, "cp437",
                                    code_point_name(*c.missing) +
                                        " is not among the characters the game's screen shows "
                                        "(code page 437)" +
                                        replacement_hint(*c.missing)});
                b.usable = false;
                continue;
            }
            if (std::any_of(c.bytes.begin(), c.bytes.end(),
                            [](char ch) { return static_cast<unsigned char>(ch) < 32; })) {
                problems.push_back({r.file, t.line, "control-char",
                                    "the text holds a tab or another control character: write "
                                    "blanks instead"});
                // No `continue` here, unlike in the other cases: the width is still checked, and
                // the text is stored although the record is no longer usable.
                b.usable = false;
            }
            const formats::DbfField& f = slot_field(slot);
            // The code page has one byte per character, so the size of the converted text is its
            // width in the field. "Café" is five bytes in UTF-8 but counts as four here.
            if (static_cast<int>(c.bytes.size()) > f.length) {
                problems.push_back(
                    {r.file, t.line, "field-width",
                     "the text is " + std::to_string(c.bytes.size()) + " characters; `" +
                         field_name(r.type, slot) + "` holds at most " + std::to_string(f.length) +
                         ": shorten it by " +
                         std::to_string(c.bytes.size() - static_cast<std::size_t>(f.length))});
                b.usable = false;
                continue;
            }
            member(b.question, slot) = c.bytes;
        }
        out.push_back(std::move(b));
    }
    return out;
}

// The keys are checked over all records first, then the texts of the usable ones. An unusable
// record may have slots left empty by `convert`, and checking those would report problems the
// author did not make.
std::vector<Problem> check_records(const std::vector<BankRecord>& records, Scope scope) {
    std::vector<Problem> out;
    check_keys(records, scope, out);
    for (const BankRecord& b : records)
        if (b.usable) RecordChecker(b, out).run();
    return out;
}

// A topic outside the range gives "?" instead of an error, since a message may have to name one: a
// file called "07-music.txt" leads here with 7.
std::string topic_title(int topic) {
    static const char* const titles[] = {"Literature", "Science and Computing", "History",
                                         "Geography", "Sport and Entertainments"};
    return topic >= 1 && topic <= kTopics ? numbered(titles, "TOPIC", topic) : "?";
}

std::string empty_topic_message(int topic) {
    return "the pack has no question in " + topic_name(topic) +
           ": every topic needs at least one (keys " + key_range(topic) + ")";
}

// Counts by the rules of check_keys: a key outside the range is ignored, and a key used twice
// counts once. Whether a record is usable plays no part, and entry 0 stays 0.
std::array<int, kTopics + 1> questions_per_topic(const std::vector<BankRecord>& records) {
    std::array<int, kTopics + 1> count{};
    std::vector<std::string> keys;
    for (const BankRecord& b : records) {
        auto split = split_key(b.source->key);
        if (!split || split->first < 1 || split->first > kTopics || split->second < 1 ||
            split->second > kQuestionsPerTopic)
            continue;
        if (std::find(keys.begin(), keys.end(), b.source->key) != keys.end()) continue;
        keys.push_back(b.source->key);
        ++count[static_cast<std::size_t>(split->first)];
    }
    return count;
}

std::vector<std::string> topic_size_notes(const std::vector<BankRecord>& records) {
    std::vector<std::string> out;
    const auto count = questions_per_topic(records);
    for (int topic = 1; topic <= kTopics; ++topic) {
        const int n = count[static_cast<std::size_t>(topic)];
        // An empty topic is left out because it is a problem of its own and not a note. With 39
        // questions a topic gets the note, with 40 it does not.
        if (n == 0 || n >= kAskedPerTopic) continue;
        out.push_back("topic " + topic_title(topic) + " has " + std::to_string(n) +
                      (n == 1 ? " question" : " questions") +
                      ": a game of four players asks up to " + std::to_string(kAskedPerTopic) +
                      ", so questions will come round again in the same game");
    }
    return out;
}

// Looks at sentences that end in the first part of a name. If one ends in "by Alexandre" and the
// answer is Dumas, a player may well type both, so "ALEXANDRE DUMAS" must be among the accepted
// forms. An `also:` line with the full name settles it.
std::vector<std::string> find_unaccepted_endings(const std::vector<BankRecord>& records) {
    std::vector<std::string> out;
    for (const BankRecord& b : records) {
        const Question& q = b.question;
        if (!b.usable || q.type != qtype::Complete) continue;
        const std::string ending = name_at_end(q.question);
        if (ending.empty()) continue;
        const std::string fuller = without_trailing_blanks(normal_form(ending + " " + q.aword));
        bool accepted = false;
        for (const TypedForm& f : typed_forms(q))
            accepted = accepted || without_trailing_blanks(f.normal) == fuller;
        if (!accepted)
            out.push_back(where(*b.source) + ": the sentence ends in " + shown(ending) + ", but " +
                          shown(fuller) + " is not accepted");
    }
    return out;
}

// Compares each typed answer with the texts of the other usable records in its pack, so the work
// grows with the square of the number of records. The result has one line per record whose answer
// shows up elsewhere, with the answers found and the places.
std::vector<std::string> find_given_away(const std::vector<BankRecord>& records) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const BankRecord& a = records[i];
        const Question& q = a.question;
        // True-false and multiple-choice records come before Scrambled in the numbering and are
        // not searched for, but their questions, explanations and choices are still read as places
        // that give an answer away.
        if (!a.usable || q.type < qtype::Scrambled) continue;
        std::vector<std::string> answers;
        for (const TypedForm& f : typed_forms(q)) {
            // Different spellings can share one normal form, so equal ones are kept once. Empty
            // ones must go, because holds_words is meant for real words.
            std::string n = without_trailing_blanks(f.normal);
            if (!n.empty() && std::find(answers.begin(), answers.end(), n) == answers.end())
                answers.push_back(n);
        }
        std::vector<std::string> found, places;
        for (std::size_t j = 0; j < records.size(); ++j) {
            const BankRecord& b = records[j];
            if (j == i || !b.usable || b.pack != a.pack || same_record(a, b)) continue;
            // Within a topic any answer counts; across topics only one of
            // several words: a single word (a country, a number, LOVE) turns
            // up everywhere by chance, a phrase such as DEEP BLUE hardly ever.
            const bool same_topic = b.source->key.substr(0, 2) == a.source->key.substr(0, 2);
            // The other record's accepted answers, needed below to tell a repeat from a hint: a
            // shown text that is exactly such an answer belongs to find_repeats.
            std::vector<std::string> b_answers;
            for (const TypedForm& f : typed_forms(b.question))
                b_answers.push_back(without_trailing_blanks(f.normal));
            std::string fields;
            for (const ShownText& t : shown_texts(b)) {
                const std::string text = normal_form(member(b.question, t.slot));
                bool here = false;
                for (const std::string& n : answers) {
                    if (!same_topic && !is_phrase(n)) continue;
                    // Another record's own answer, whole, is a repeat, listed as one.
                    if (without_trailing_blanks(text) == n &&
                        std::find(b_answers.begin(), b_answers.end(), n) != b_answers.end())
                        continue;
                    if (!holds_words(text, n)) continue;
                    here = true;
                    if (std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
                }
                // Each field name is listed once per record, tested by looking for it in the text
                // built so far. That works because none of the names is part of another.
                if (here && fields.find(t.name) == std::string::npos)
                    fields += (fields.empty() ? "" : ", ") + std::string(t.name);
            }
            if (!fields.empty())
                places.push_back(b.source->key + " (" + fields + ", line " +
                                 std::to_string(b.source->line) + ")");
        }
        if (places.empty()) continue;
        std::string line = where(*a.source) + ": ";
        for (std::size_t k = 0; k < found.size(); ++k)
            line += (k == 0 ? "`" : ", `") + found[k] + "`";
        line += " in";
        for (std::size_t k = 0; k < places.size(); ++k) line += (k == 0 ? " " : "; ") + places[k];
        out.push_back(std::move(line));
    }
    return out;
}

// Works in two steps: first it notes under each answer which records accept it, then it turns
// every two holders of an answer into a pair. That avoids comparing all records with one another.
// The result points at the source records, which must outlive it.
std::vector<Repeat> find_repeats(const std::vector<BankRecord>& records) {
    // Each answer a record accepts, with the records that accept it.
    std::map<std::string, std::vector<std::size_t>> by_answer;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const BankRecord& b = records[i];
        if (!b.usable) continue;
        const Question& q = b.question;
        // A digit that names no choice would send typed_forms to a slot that does not hold the
        // right choice, so such a record is passed over. It is the same test as in check_choices.
        if (q.type == qtype::MultipleChoice &&
            !(q.aword == "1" || q.aword == "2" || (q.aword == "3" && !q.cword3.empty())))
            continue;
        std::vector<std::string> seen;
        for (const TypedForm& f : typed_forms(q)) {
            std::string n = without_trailing_blanks(f.normal);
            // An answer "Cats" with `also: cats` has one normal form. Without this test the record
            // would stand twice under it, and the answer would appear twice in each of its pairs.
            if (n.empty() || std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
            seen.push_back(n);
            by_answer[n].push_back(i);
        }
    }
    // Keyed by the two record indexes, so records that share several answers make one entry with
    // all of them. The holders are in rising order, which puts the smaller index first and keeps
    // (4, 9) from also turning up as (9, 4).
    std::map<std::pair<std::size_t, std::size_t>, std::vector<std::string>> pairs;
    // Holders 0, 4 and 9 give the pairs 0-4, 0-9 and 4-9. The map hands out the answers in sorted
    // order, so the list of each pair is sorted too.
    for (const auto& [answer, holders] : by_answer)
        for (std::size_t a = 0; a < holders.size(); ++a)
            for (std::size_t b = a + 1; b < holders.size(); ++b)
                if (!same_record(records[holders[a]], records[holders[b]]))
                    pairs[{holders[a], holders[b]}].push_back(answer);
    std::vector<Repeat> out;
    for (const auto& [which, answers] : pairs)
        out.push_back({records[which.first].source, records[which.second].source, answers});
    return out;
}

std::string format_repeat(const Repeat& r) {
    std::string answers;
    for (const std::string& a : r.answers) answers += (answers.empty() ? "`" : ", `") + a + "`";
    return where(*r.first) + " and " + where(*r.second) + " both accept " + answers;
}

// Writes every record it is given, usable or not, so the checks belong before this call. The
// columns are the key, the slots, the type and the tag, in the order of table_fields.
void write_table(const std::string& path, const std::vector<BankRecord>& records,
                 std::string_view key, std::optional<formats::DbfTable::Date> date) {
    const auto& fields = table_fields();
    std::vector<std::vector<std::string>> rows;
    rows.reserve(records.size());
    for (const BankRecord& b : records) {
        std::vector<std::string> row;
        row.push_back(b.source->key);
        for (int i = 0; i < kSlots; ++i) {
            auto slot = static_cast<Slot>(i);
            // The text is padded first, so the blanks that fill the field are scrambled with it.
            // The same function serves for writing and for reading back, so applying it twice with
            // one key must give the text again, which check_table puts to the test.
            row.push_back(
                descramble(padded(member(b.question, slot), slot_field(slot).length), key));
        }
        row.push_back(std::to_string(b.question.type));
        // A new question starts untagged; check_table reports any other value as already tagged.
        row.push_back("F");
        rows.push_back(std::move(row));
    }
    formats::DbfTable::create(path, fields, rows, date);
}

// Gives no date when the variable is unset, leaving the choice to the table writer. A value that
// is set but is not a plain count of seconds throws, so that a typing mistake does not quietly end
// in another date.
std::optional<formats::DbfTable::Date> build_date(const char* source_date_epoch) {
    // Set but empty counts as unset, as with other tools that honour it.
    if (!source_date_epoch || !*source_date_epoch) return std::nullopt;
    const std::string_view text = source_date_epoch;
    std::int64_t seconds = 0;
    // from_chars takes neither leading blanks nor a plus sign, and reports a number too large for
    // 64 bits as an error. The comparison of `end` refuses leftovers: for "12x" it stops at the x.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size() || seconds < 0)
        throw std::invalid_argument("SOURCE_DATE_EPOCH is not a number of seconds: \"" +
                                    std::string(text) + "\"");
    return formats::DbfTable::utc_day(static_cast<std::time_t>(seconds));
}

// Reads the written file back and compares it with the records it was made from. A file that does
// not open or has other fields ends the check at once, as nothing after that could be compared;
// other differences are collected.
std::vector<Problem> check_table(const std::string& path, const std::vector<BankRecord>& records,
                                 std::string_view key) {
    std::vector<Problem> out;
    auto problem = [&](const std::string& file, int line, const std::string& msg) {
        out.push_back({file, line, "roundtrip", msg});
    };
    // An optional, so that the table can be opened inside the try block and still be used after
    // it.
    std::optional<formats::DbfTable> opened;
    try {
        opened = formats::DbfTable::open(path, kTableAlias, formats::DbfTable::Access::ReadOnly);
    } catch (const std::exception& e) {
        problem(path, 0, e.what());
        return out;
    }
    formats::DbfTable& t = *opened;

    const auto& want = table_fields();
    const auto& have = t.fields();
    // The sizes are compared first, and the loop stops at the first difference, so no index goes
    // past the end of the shorter list.
    bool same_layout = have.size() == want.size();
    for (std::size_t i = 0; same_layout && i < want.size(); ++i)
        same_layout = have[i].name == want[i].name && have[i].type == want[i].type &&
                      have[i].length == want[i].length && have[i].decimals == want[i].decimals;
    if (!same_layout) {
        problem(path, 0, "the field list is not the question table's");
        return out;
    }
    if (t.record_count() != static_cast<int>(records.size()))
        problem(path, 0,
                std::to_string(t.record_count()) + " records for " +
                    std::to_string(records.size()) + " in the source");

    // A wrong count is reported above, but the records that both sides have are still compared,
    // which helps to show where they part.
    int n = std::min(t.record_count(), static_cast<int>(records.size()));
    for (int i = 0; i < n; ++i) {
        const BankRecord& b = records[static_cast<std::size_t>(i)];
        const SourceRecord& r = *b.source;
        // The table numbers its records from 1, the vector from 0. The messages use the table's
        // number and the line of the source.
        t.go_to(i + 1);
        std::string where = "record " + std::to_string(i + 1) + " ";
        if (t.get("CATEGORY") != r.key) problem(r.file, r.line, where + "has another key");
        if (t.get("TYPE") != std::to_string(b.question.type))
            problem(r.file, r.line, where + "has another TYPE");
        if (t.get("TAG") != "F") problem(r.file, r.line, where + "is already tagged");
        if (t.deleted()) problem(r.file, r.line, where + "is marked deleted");
        for (int s = 0; s < kSlots; ++s) {
            auto slot = static_cast<Slot>(s);
            const formats::DbfField& f = slot_field(slot);
            // The source text is padded to the field length, as it was for writing, so blanks at
            // the end do not count as a difference but a changed byte anywhere in the field does.
            if (descramble(t.get(f.name), key) != padded(member(b.question, slot), f.length))
                problem(r.file, r.slots[slot].line ? r.slots[slot].line : r.line,
                        where + f.name + " does not descramble to the source text");
        }
    }
    return out;
}

}  // namespace qx::tools
