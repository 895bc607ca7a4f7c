// Where the question draw finds each question without searching the table:
// the record of every drawable key and the questions of each topic not yet
// asked. It is learnt from the table at the first draw and kept in step with
// every TAG the game writes; the draw still reads the record it lands on, so
// a table changed on disk since is noticed and learnt afresh.
#pragma once

#include <array>
#include <cstdint>

#include "questions/question.h"

namespace qx {

struct DrawIndex {
    struct Topic {
        // By question number 1-100: the first record carrying the key (0:
        // none does) and whether its TAG is set.
        std::array<int, kQuestionsPerTopic + 1> recno{};
        std::array<bool, kQuestionsPerTopic + 1> tagged{};
        int drawable = 0;
        int untagged = 0;
    };
    // The serial of the opened table it describes; 0 before the first draw.
    std::uint64_t table = 0;
    std::array<Topic, kTopics> topics{};
};

}  // namespace qx
