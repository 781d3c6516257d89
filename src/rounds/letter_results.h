#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The score, the best score on the level and the characters mistyped, then a practice box.
// A round without errors ends on the no-error page instead. Shows the game state as it stands,
// whichever screen led here.
Screen show_letter_results(Game& game);

}  // namespace kc
