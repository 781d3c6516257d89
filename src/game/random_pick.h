#pragma once
#include "console/console.h"

namespace kc {

// Draws an index from 1 to `count`, never equal to the last pick, and makes it the last pick.
// The last pick is shared by every draw of the run, so a letter or word never follows itself,
// not even across screens.
int draw_index(Console& console, float& last_pick, int count);

}  // namespace kc
