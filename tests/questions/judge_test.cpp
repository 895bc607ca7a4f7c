/*
 * Pins down how a typed answer is judged against a stored question. The question goes through
 * accepted_forms, which yields an expected text and three alternative slots in normal form; the
 * typed text goes through normalise_typed, and is_right compares the two results. The first tests
 * cover the text helpers alone, the later ones the whole path and then the forms built for several
 * question types. Two rules run through the cases: an empty form matches nothing, and a
 * multiple-choice answer must name one of the three choices.
 */
#include "questions/judge.h"

#include <gtest/gtest.h>

#include <string>

#include "support/errors.h"

namespace qx {
namespace {

// Full stops and commas go first, then pairs of blanks shrink in a single pass, so a run of blanks
// is halved rather than reduced to one. The order shows in "a , b": without its comma it holds two
// blanks, which then become one.
TEST(Judge, PunctuationFilterAndNormalForm) {
    struct Case {
        const char* in;
        const char* nopunc;
        const char* normal;
    };
    const Case cases[] = {
        {"", "", ""},
        {"U.S.A.", "USA", "USA"},
        {"Mt. Fuji", "Mt Fuji", "MT FUJI"},
        {"1,000.5", "10005", "10005"},
        {"New  York", "New York", "NEW YORK"},
        {"New   York", "New  York", "NEW  YORK"},  // three blanks become two
        {"a    b", "a  b", "A  B"},                // four become two
        {"a , b", "a b", "A B"},                   // the comma goes first
        {"PARIS .", "PARIS ", "PARIS "},
        {". PARIS", " PARIS", " PARIS"},
        {"...", "", ""},
        {"Pel\x82 {x}", "Pel\x82 {x}", "PEL\x82 {X}"},  // only a-z change case
    };
    for (const Case& c : cases) {
        EXPECT_EQ(without_punctuation(c.in), c.nopunc) << '"' << c.in << '"';
        EXPECT_EQ(normal_form(c.in), c.normal) << '"' << c.in << '"';
    }
}

// Leading blanks count, and so does a text that is merely the start of the other, in either
// direction.
TEST(Judge, TextsAreEqualIgnoringTrailingBlanksOnly) {
    EXPECT_TRUE(texts_equal("ABC", "ABC  "));
    EXPECT_TRUE(texts_equal("", "   "));
    EXPECT_FALSE(texts_equal("ABC", "ABCD"));
    EXPECT_FALSE(texts_equal("ABC", "AB"));
    EXPECT_FALSE(texts_equal(" ABC", "ABC"));
}

// Builds a question with a fixed text. The initialiser is positional, so it depends on the order
// of Question's members; choices left out are empty strings.
Question record(int type, const char* aword, const char* c1 = "", const char* c2 = "",
                const char* c3 = "") {
    return Question{type, "question", aword, c1, c2, c3};
}

// Typed answers against stored records, through normalising and the verdict.
TEST(Judge, TypedAnswers) {
    struct Case {
        Question q;
        const char* typed;
        bool right;
    };
    const Question false_statement = record(1, "F", "An explanation");
    const Question ocean = record(2, "2", "Atlantic Ocean", "Pacific Ocean", "Indian Ocean");
    const Question fuji = record(4, "Mt. Fuji");
    const Question usa = record(4, "U.S.A.");
    const Question paris = record(4, "Paris");
    const Question new_york = record(5, "New York");
    const Question four = record(4, "4", "FOUR");
    const Question yes = record(4, "YES");
    const Question two_choices = record(2, "3", "Kyoto", "Tokyo");
    const Question scrambled = record(3, "OTHELLO", "OOTLLHE", "THE MOOR");
    const Question pair = record(6, "London", "Paris");
    // Outer blanks are trimmed before the punctuation goes, so "   PARIS  " is right, while ".
    // PARIS" keeps the blank behind its full stop and is wrong. "PARIS ." also keeps one, but at
    // the end, where it is ignored. "4.0" turns into "40" and so misses "4".
    const Case cases[] = {
        {false_statement, "f", true},
        {false_statement, "n", true},
        {false_statement, "No", true},
        {false_statement, "false.", true},
        {false_statement, "F", true},
        {false_statement, "NOPE", false},
        {false_statement, "FALSE STATEMENT", false},
        {false_statement, "0", false},
        {false_statement, "T", false},
        {false_statement, "YES", false},
        {ocean, "2", true},
        {ocean, "2.", true},
        {ocean, "PACIFIC OCEAN", true},
        {ocean, "PACIFIC", false},
        {ocean, "1", false},
        {ocean, "ATLANTIC OCEAN", false},
        {fuji, "MT FUJI", true},
        {fuji, "Mt. Fuji", true},
        {fuji, "MT. FUJI", true},
        {fuji, "MOUNT FUJI", false},
        {usa, "U S A", false},
        {usa, "U,S,A", true},
        {paris, "PARIS .", true},
        {paris, ". PARIS", false},
        {paris, "   PARIS  ", true},
        {paris, "PARISIAN", false},
        {paris, "PAR", false},
        {paris, "", false},
        {paris, " ., ", false},
        {new_york, "NEW  YORK", true},
        {new_york, "NEW   YORK", false},
        {four, "4", true},
        {four, "FOUR", true},
        {four, "four", true},
        {four, "4.0", false},
        {yes, "YES", false},  // compared as T
        {two_choices, "3", true},
        {two_choices, "", false},
        {scrambled, "OTHELLO", true},
        {scrambled, "THE MOOR", true},
        {scrambled, "OOTLLHE", false},  // the letters shown are not an answer
        {pair, "LONDON", true},
        {pair, "PARIS", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_right(accepted_forms(c.q), normalise_typed(c.typed)), c.right)
            << "typed \"" << c.typed << "\" for answer \"" << c.q.aword << "\"";
}

// A damaged or careless record with an empty answer (or one that is only
// full stops and commas) must not make an empty answer, or a time-out, right.
TEST(Judge, EmptyStoredFormsAcceptNothing) {
    struct Case {
        Question q;
        const char* typed;
    };
    // Typed text and stored form are both empty after normalising here, so a plain comparison
    // would call them equal.
    const Case cases[] = {
        {record(4, ""), ""},
        {record(4, ""), "   "},
        {record(4, "."), ""},
        {record(5, ",.", "", "x"), ""},
        {record(3, "", "AB", ""), ""},
        {record(6, "", "", "", ""), ". ,"},
        {record(2, "1", "...", "two"), ""},  // a right choice that normalises to nothing
    };
    for (const Case& c : cases)
        EXPECT_FALSE(is_right(accepted_forms(c.q), normalise_typed(c.typed)))
            << "typed \"" << c.typed << "\" for answer \"" << c.q.aword << "\"";
    // A blank alternative of a real answer still leaves the answer right.
    EXPECT_TRUE(is_right(accepted_forms(record(4, "Rome", ".")), normalise_typed("rome")));
}

TEST(Judge, AcceptedFormsByKind) {
    // The further texts of a type 1 record are explanations and must not turn up as alternatives.
    AcceptedForms tf = accepted_forms(record(1, "T", "because", "and so"));
    EXPECT_EQ(tf.expected, "T");
    EXPECT_EQ(tf.alternative, (std::array<std::string, 3>{}));

    // The text of the chosen answer goes into the middle slot, even for choice 1, and the other
    // choices stay out.
    AcceptedForms mc = accepted_forms(record(2, "1", "Verona", "Venice", "Padua"));
    EXPECT_EQ(mc.expected, "1");
    EXPECT_EQ(mc.alternative, (std::array<std::string, 3>{"", "VERONA", ""}));

    // Choice 3 is a valid number with an empty text: no failure is raised, and no alternative is
    // added.
    AcceptedForms missing_third = accepted_forms(record(2, "3", "Kyoto", "Tokyo"));
    EXPECT_EQ(missing_third.alternative, (std::array<std::string, 3>{}));

    // The scrambled letters in c1 and the text in c3 are left out; c2 alone becomes an
    // alternative.
    AcceptedForms scrambled = accepted_forms(record(3, "Othello", "OOTLLHE", "the Moor", "x"));
    EXPECT_EQ(scrambled.expected, "OTHELLO");
    EXPECT_EQ(scrambled.alternative, (std::array<std::string, 3>{"", "THE MOOR", ""}));

    AcceptedForms fill = accepted_forms(record(6, "London", "Paris", "Londres", "Lutece."));
    EXPECT_EQ(fill.expected, "LONDON");
    EXPECT_EQ(fill.alternative, (std::array<std::string, 3>{"PARIS", "LONDRES", "LUTECE"}));
}

// The answer becomes part of the name reported as undefined, so "4" must give the operand CWORD4.
// FAIL() returns from the test, so the first answer wrongly accepted ends the loop.
TEST(Judge, MultipleChoiceAnswerNamingNoChoiceIsAnUndefinedIdentifier) {
    for (const char* answer : {"4", "0", "B"}) {
        try {
            accepted_forms(record(2, answer, "one", "two", "three"));
            FAIL() << answer << " was accepted";
        } catch (const Failure& f) {
            EXPECT_EQ(f.handler, Handler::Undefined);
            EXPECT_EQ(f.operands, std::vector<std::string>{std::string("CWORD") + answer});
        }
    }
}

}  // namespace
}  // namespace qx
