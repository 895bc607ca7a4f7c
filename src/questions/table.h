// The question table QRX1.DAT in a game: the random draw of a question not
// yet asked in this game, and the per-game marks in its TAG field. What one
// record holds is in record.h.
#pragma once

#include <optional>

#include "formats/dbf.h"
#include "platform/clock.h"
#include "questions/draw_index.h"
#include "questions/record.h"

namespace qx {

// The question table as a game holds it.
struct QuestionTable {
    // Open for the whole run.
    std::optional<formats::DbfTable> table;
    // Where the draw finds the questions of `table`.
    DrawIndex index;
};

// Draws a question of `topic` that has not been asked in this game: numbers
// come from random_number(random_state, 100) until one names an untagged
// record, which is tagged in the file at once and left as the table's
// current record.
//
// A repeated random state (a short cycle) gives way to a fresh seed from
// `clock`, so the draw never ends the game while a question is left.
//
// A topic whose every drawable record (the first record of each key 001-100)
// is tagged has its marks cleared and is drawn again, so an undersized table
// repeats questions rather than hanging. A topic with no drawable record at
// all is a run-time failure.
//
// The records are found through the index (learnt at the first draw), so a
// draw costs the same at the 100th question of a topic as at the first; the
// numbers drawn, the records chosen and _ZS are those of a search of the
// whole table on every attempt.
void draw_question(QuestionTable& questions, double& random_state, platform::Clock& clock,
                   int topic);

// Sets TAG false on every record, first to last. Only records whose TAG does
// not already hold "F" are written, so the file ends the same as if every
// one had been.
void clear_all_marks(QuestionTable& questions);

}  // namespace qx
