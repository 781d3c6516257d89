/*
 * Scans from the top for the first entry a result beats, then opens a gap there by shifting the
 * rest down.
 */
#include "table/score_table.h"

#include <algorithm>

namespace kc {

int placement_position(const ScoreTable& table, float level, float score) {
  for (int p = 1; p <= kTableSize; ++p) {
    const ScoreEntry& entry = table[static_cast<std::size_t>(p - 1)];
    if (entry.level < level || (entry.level == level && entry.score < score)) return p;
  }
  return 0;
}

int place_result(ScoreTable& table, const ScoreEntry& result) {
  const int position = placement_position(table, result.level, result.score);
  if (position == 0) return 0;
  const auto at = table.begin() + (position - 1);
  // Runs backward because the ranges overlap; at position 10 nothing moves and the last entry is
  // simply overwritten.
  std::move_backward(at, table.end() - 1, table.end());
  *at = result;
  return position;
}

}  // namespace kc
