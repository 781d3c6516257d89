#pragma once
#include "table/score_text.h"

namespace kc {

// The position (1 to 10) a result takes in the table, or 0 when it ranks below all ten. A
// higher level stands above every lower one; on the same level the higher score stands
// above, and a result equal to entries goes below all of them.
int placement_position(const ScoreTable& table, float level, float score);

// Puts the result at its position, moving the entries from there one down and dropping the
// tenth. Returns the position, or 0 (table untouched) when the result is not placed.
int place_result(ScoreTable& table, const ScoreEntry& result);

}  // namespace kc
