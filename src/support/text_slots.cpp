/*
 * Fills and replaces the shared texts that screens and printing read by slot number. start_up has
 * to run first, as it empties all slots, including printer codes and kept screens, before it puts
 * in the fixed texts.
 */
#include "support/text_slots.h"

#include "text/text.h"

namespace qx {

void TextSlots::start_up(std::string_view version) {
    for (std::string& s : slots_) s.clear();
    slots_[slot::kLineEnd] = text::kCrLf;
    // Built from the slot set just above. A later set_line_end leaves it alone, so it keeps two
    // plain line ends.
    slots_[slot::kBlankLine] = slots_[slot::kLineEnd] + slots_[slot::kLineEnd];
    slots_[slot::kContinue] = "PRESS <ENTER> TO CONTINUE";
    slots_[slot::kTitle] = "QUORIX Part 1";
    slots_[slot::kVersion] = version;
    slots_[slot::kPrintPrompt] = "Press <P> to Print";
    slots_[slot::kExtraBanner] = "E X T R A !";
}

void TextSlots::set_printer_codes(const std::array<std::string, slot::kPrinterCodes>& codes) {
    // Slot numbers are shifted to a zero-based index: slot 14 takes codes[3].
    for (int n = slot::kPrintEnd; n <= slot::kGraphicsOff; ++n)
        slots_[n] = codes[static_cast<std::size_t>(n - slot::kPrintEnd)];
}

void TextSlots::set_line_end(std::string_view line_end) {
    slots_[slot::kLineEnd] = line_end;
}

void TextSlots::set_border_line(std::string border_line) {
    slots_[slot::kBorderLine] = std::move(border_line);
}

void TextSlots::keep_control_centre(std::string screen) {
    slots_[slot::kControlCentre] = std::move(screen);
}

void TextSlots::keep_last_pick(std::string screen) {
    slots_[slot::kLastPick] = std::move(screen);
}

std::string product_name(const TextSlots& texts) {
    const std::string& title = texts[slot::kTitle];
    const std::size_t blank = title.find(' ');
    // For "QUORIX Part 1" the blank is at 6, giving "QUORIX". Without a blank, find returns npos
    // and the whole title is taken.
    std::string name = title.substr(0, blank);
    return name.empty() ? "QUORIX" : name;
}

}  // namespace qx
