#pragma once
#include <cstdint>

#include "console/console.h"

namespace kc {

// How long the arrow line of a hit stands before it is wiped: long enough to be seen,
// short enough that a quick typist's next key is already waiting.
inline constexpr std::int64_t kArrowFlashUs = 40'000;

// After a hit: an up-arrow (character 24) in `column` on every row from the one above the
// markers (kLowestArrowRow) up to `top_row`, shown for a moment, then blanks over the same
// cells. Nothing when the copy has reached the markers (top_row kMarkerRow).
void arrow_flash(Console& console, int column, int top_row);

}  // namespace kc
