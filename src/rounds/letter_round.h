#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// Thirty seconds of single characters falling from row 1 to the bars on row 20; 2 points for
// each one typed in time. Ends on the letter results screen (time up or F1), the letter
// round's introduction page (F2) or the level menu (ESC).
Screen show_letter_round(Game& game);

}  // namespace kc
