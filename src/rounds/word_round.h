#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// Thirty seconds of words falling from row 1 to the markers on row 20; 10 points for each one
// typed and confirmed with the space bar in time. Ends on the word results screen (time up
// or F1), the word round's introduction page (F2) or the level menu (ESC).
Screen show_word_round(Game& game);

}  // namespace kc
