// One question as the question turn holds it: the record's TYPE and its five
// texts, descrambled and stripped of blanks at both ends.
#pragma once

#include <string>

#include "support/quiz_rules.h"

namespace qx {

// The question table, by this name in whichever folder the game plays in.
inline constexpr const char* kTableFile = "QRX1.DAT";
// The alias the game and the tools open the question table under.
inline constexpr const char* kTableAlias = "EX1";

// A record's key "TTNNN": topic 01 to kTopics and
// question number 001-100.
inline constexpr int kQuestionsPerTopic = 100;

struct Question {
    int type = 0;
    std::string question;
    std::string aword;   // ANSWER
    std::string cword1;  // CHOICE1
    std::string cword2;  // CHOICE2
    std::string cword3;  // CHOICE3
};

// The kinds of question by TYPE.
namespace qtype {
inline constexpr int TrueFalse = 1;
inline constexpr int MultipleChoice = 2;
inline constexpr int Scrambled = 3;
inline constexpr int FillIn = 4;    // answer on a line of its own
inline constexpr int Complete = 5;  // answer completes the question's sentence
inline constexpr int Pair = 6;      // two equal answers
}  // namespace qtype

// The question window: 7 lines of 58 columns, rows 4-10 of the question box.
// Its text wraps at 58 over columns 12-70: the last column stays free.
inline constexpr int kWindowWidth = 58;
inline constexpr int kWindowLines = 7;
inline constexpr int kWindowTop = 4;
inline constexpr int kWindowLeft = 12;
inline constexpr int kWindowBottom = kWindowTop + kWindowLines - 1;
inline constexpr int kWindowRight = kWindowLeft + kWindowWidth;
// After a right answer "CONGRATULATIONS!" covers the window's last line.
inline constexpr int kAnswerFormLines = kWindowLines - 1;
// The input line shows this many characters of a typed answer.
inline constexpr int kInputWidth = 48;
// The wrong-answer box spans columns 13-67: 53 inside its frame hold the
// correct-answer line.
inline constexpr int kCorrectLineWidth = 53;

}  // namespace qx
