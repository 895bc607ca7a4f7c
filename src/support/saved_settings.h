// The saved settings: what QRX1.MEM keeps from one run to the next, under the
// names "_HIGHNAME1".."_HIGHNAME4", "_HIGHNUM1".."_HIGHNUM4", "_LIMIT",
// "_LPT1", "_PTYPE", "_SOUND" and "_ZS". (A leading underscore before a
// capital is reserved in C++, so the members drop it.)
#pragma once

#include <string>
#include <vector>

#include "formats/mem.h"
#include "support/array1.h"
#include "support/quiz_rules.h"

namespace qx {

struct SavedSettings {
    // The all-time top four.
    Array1<std::string, 4> top_names{"_HIGHNAME"};
    Array1<double, 4> top_points{"_HIGHNUM", 0.0};
    // The level's seconds (kLevels); a new player starts at the first.
    double seconds_per_question = level_numbered(level::kBeginner).seconds;
    std::string port = "LPT1";
    double printer_type = 2;
    bool sound_on = true;
    // The state of random_number, carried on from one run to the next.
    double random_state = 0;
    // Other "_" variables found in the file, written back unchanged.
    std::vector<MemVar> others;
};

}  // namespace qx
