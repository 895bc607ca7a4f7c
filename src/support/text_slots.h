// The text slots: the fixed texts the screens share, the printer's control
// strings, the control-centre screens kept to be put back, and the texts a
// screen builds as it runs. Each slot is written by the functions named for
// its use below; any may be read.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/array1.h"

namespace qx {

// The slots, at their numbers.
namespace slot {
inline constexpr int kWork = 1;       // the question block; a certificate's print text
inline constexpr int kLineEnd = 2;    // CR LF; wider while a certificate is built
inline constexpr int kBlankLine = 3;  // a line end and an empty line
// One slot with two uses, never at once: the answer being typed in a question
// turn, and the report a result screen shows and print_report prints.
inline constexpr int kTypedAnswer = 4;
inline constexpr int kReport = 4;
inline constexpr int kControlCentre = 5;  // the plain control-centre screen
inline constexpr int kLastPick = 6;       // the screen as the topic picker last left it
inline constexpr int kContinue = 7;       // "PRESS <ENTER> TO CONTINUE"
inline constexpr int kTitle = 8;          // "QUORIX Part 1"
inline constexpr int kVersion = 9;        // the version number
inline constexpr int kPrintPrompt = 10;   // "Press <P> to Print"
// The printer control strings that set_up_printer fills, in this order.
inline constexpr int kPrintEnd = 11;
inline constexpr int kItalicOn = 12;
inline constexpr int kItalicOff = 13;
inline constexpr int kPrintStart = 14;
inline constexpr int kHeadingOn = 15;
inline constexpr int kHeadingOff = 16;
inline constexpr int kNormalPitch = 17;
inline constexpr int kHeadingPitch = 18;
inline constexpr int kBodyEmphasis = 19;
inline constexpr int kGraphicsOn = 20;
inline constexpr int kGraphicsOff = 21;
inline constexpr int kBorderLine = 22;   // a printed certificate's side borders
inline constexpr int kExtraBanner = 23;  // "E X T R A !"
inline constexpr int kCount = 23;
inline constexpr int kPrinterCodes = kGraphicsOff - kPrintEnd + 1;
}  // namespace slot

class TextSlots {
  public:
    const std::string& operator[](Subscript n) const { return slots_[n]; }

    // Start-up: every slot emptied, then the fixed texts, the version and
    // the plain line ends put in.
    void start_up(std::string_view version);
    // The control strings of the printer type in force, slot::kPrintEnd on.
    void set_printer_codes(const std::array<std::string, slot::kPrinterCodes>& codes);
    // The line end that prints and shows between lines (slot::kLineEnd).
    void set_line_end(std::string_view line_end);
    // The side borders of a printed certificate (slot::kBorderLine).
    void set_border_line(std::string border_line);
    // The screens the control centre goes back to: its plain screen
    // (slot::kControlCentre) and the topic picker's last (slot::kLastPick).
    void keep_control_centre(std::string screen);
    void keep_last_pick(std::string screen);

    // The texts built as a screen runs.
    std::string& work() { return slots_[slot::kWork]; }
    std::string& typed_answer() { return slots_[slot::kTypedAnswer]; }
    std::string& report() { return slots_[slot::kReport]; }

  private:
    Array1<std::string, slot::kCount> slots_{"MEMVAR"};
};

// The title without its part label ("QUORIX").
std::string product_name(const TextSlots& texts);

}  // namespace qx
