/*
 * Checks how a question record becomes the text shown while asking, the text after a right answer
 * and the line after a wrong one. rec builds a record and expect_forms compares its three results
 * with texts written out by hand, so a change of wording or layout fails here. The leading blanks
 * that pad supplies follow (58 - length) / 2, rounded down.
 */
#include "questions/forms.h"

#include <gtest/gtest.h>

#include <string>

#include "support/errors.h"

namespace qx {
namespace {

Question rec(int type, std::string question, std::string aword, std::string c1 = "",
             std::string c2 = "", std::string c3 = "") {
    return Question{type,          std::move(question), std::move(aword),
                    std::move(c1), std::move(c2),       std::move(c3)};
}

std::string pad(int blanks) {
    return std::string(static_cast<std::size_t>(blanks), ' ');
}

// The three forms of one record, written out by hand: while asking, after a
// right answer and the correct-answer line after a wrong one.
struct Forms {
    // The tests fill these fields by position, so their order must stay: two swapped texts would
    // still compile.
    Question q;
    std::string asking;
    std::string right;
    std::string wrong;
};

void expect_forms(const Forms& f) {
    EXPECT_EQ(question_form(f.q), f.asking) << f.q.question;
    EXPECT_EQ(answer_form(f.q), f.right) << f.q.question;
    EXPECT_EQ(correct_answer_line(f.q), f.wrong) << f.q.question;
}

TEST(Forms, TrueStatement) {
    // The statement has 37 characters, so (58 - 37) / 2 gives 10 blanks; the 16 characters of the
    // prompt make it 53, which leaves 2. The two parts of the explanation are joined by one blank.
    expect_forms({rec(1, "Sancho Panza is Don Quixote's squire.", "T", "Cervantes wrote the novel",
                      "in two parts."),
                  pad(2) + "TRUE OR FALSE:  Sancho Panza is Don Quixote's squire.",
                  pad(10) + "Sancho Panza is Don Quixote's squire.\r\n\r\n" + pad(6) +
                      "TRUE: Cervantes wrote the novel in two parts.",
                  "TRUE"});
}

TEST(Forms, FalseStatementWithAndWithoutExplanation) {
    expect_forms({rec(1, "Moby-Dick was written by Mark Twain.", "F", "Herman Melville wrote it."),
                  pad(3) + "TRUE OR FALSE:  Moby-Dick was written by Mark Twain.",
                  pad(11) + "Moby-Dick was written by Mark Twain.\r\n\r\n" + pad(13) +
                      "FALSE: Herman Melville wrote it.",
                  "FALSE: Herman Melville wrote it."});
    // A second part without a first is not shown.
    Question bare = rec(1, "Moby-Dick was written by Mark Twain.", "F", "", "unseen");
    EXPECT_EQ(correct_answer_line(bare), "FALSE");
    EXPECT_EQ(answer_form(bare),
              pad(11) + "Moby-Dick was written by Mark Twain.\r\n\r\n" + pad(26) + "FALSE");
}

TEST(Forms, MultipleChoice) {
    // The question and its choices start at the left edge, and just the answer is centred: 7
    // characters, so 25 blanks.
    expect_forms({rec(2, "Which ocean is the largest?", "2", "Atlantic", "Pacific", "Indian"),
                  "Which ocean is the largest?\r\n\r\n1. Atlantic\r\n2. Pacific\r\n3. Indian",
                  "Which ocean is the largest?\r\n\r\n" + pad(25) + "Pacific", "Pacific"});
    Question two{2, "Kyoto or Tokyo?", "1", "Tokyo", "Kyoto", ""};
    EXPECT_EQ(question_form(two), "Kyoto or Tokyo?\r\n\r\n1. Tokyo\r\n2. Kyoto");
}

TEST(Forms, ScrambledWord) {
    // The clue is centred without its colon: 28 characters give 15 blanks, where 29 would give 14.
    expect_forms(
        {rec(3, "Shakespeare's Moor of Venice", "Othello", "OOTLLHE"),
         "SCRAMBLED WORD CLUE - Shakespeare's Moor of Venice:\r\n\r\n" + pad(25) + "OOTLLHE",
         pad(15) + "Shakespeare's Moor of Venice:\r\n\r\n" + pad(19) + "OOTLLHE  -  Othello",
         "OTHELLO"});
    for (const char* clue : {"Moor:", "The Moor.", "Moor!", "\"Moor\"", "Who is the Moor?"})
        EXPECT_EQ(with_colon(clue), clue);
    // A semicolon does not count as an ending, so the colon is still added.
    EXPECT_EQ(with_colon("Moor;"), "Moor;:");
}

TEST(Forms, AnswerOnALineOfItsOwn) {
    expect_forms({rec(4, "Which mountain is the highest in Japan?", "Mt. Fuji", "Fuji"),
                  pad(9) + "Which mountain is the highest in Japan?",
                  pad(9) + "Which mountain is the highest in Japan?\r\n\r\n" + pad(25) + "Mt. Fuji",
                  "MT FUJI"});
}

TEST(Forms, AnswerCompletesTheSentence) {
    // Question and answer are centred as one line: 29 + 1 + 12 characters make 42, so 8 blanks.
    // The correct-answer line is the same sentence without them.
    expect_forms({rec(5, "Sherlock Holmes lived at 221B", "Baker Street", "Baker St"),
                  pad(14) + "Sherlock Holmes lived at 221B",
                  pad(8) + "Sherlock Holmes lived at 221B Baker Street",
                  "Sherlock Holmes lived at 221B Baker Street"});
}

TEST(Forms, TwoEqualAnswers) {
    expect_forms(
        {rec(6, "Name a city of A Tale of Two Cities.", "London", "Paris"),
         pad(11) + "Name a city of A Tale of Two Cities.",
         pad(11) + "Name a city of A Tale of Two Cities.\r\n\r\n" + pad(21) + "London or Paris",
         "LONDON"});
}

TEST(Forms, CentringOfLongLines) {
    // For 56 characters (58 - 56) / 2 is 1; at 57 the half blank rounds down to none, and longer
    // texts come back neither cut nor padded.
    EXPECT_EQ(centred(std::string(56, 'x')), " " + std::string(56, 'x'));
    EXPECT_EQ(centred(std::string(57, 'x')), std::string(57, 'x'));
    EXPECT_EQ(centred(std::string(58, 'x')), std::string(58, 'x'));
    EXPECT_EQ(centred(std::string(90, 'x')), std::string(90, 'x'));
    EXPECT_EQ(centred(""), pad(29));
}

TEST(Forms, MultipleChoiceAnswerNamingNoChoiceFails) {
    // Number 3 is valid even though its choice is empty, so the answer line is an empty text
    // centred.
    Question q{2, "Which?", "3", "one", "two", ""};
    EXPECT_EQ(answer_form(q), "Which?\r\n\r\n" + pad(29));  // a third choice left empty
    q.aword = std::string(1, '4');                          // a plain "4" trips GCC 12's -Wrestrict
    EXPECT_THROW(answer_form(q), Failure);
    EXPECT_THROW(correct_answer_line(q), Failure);
}

}  // namespace
}  // namespace qx
