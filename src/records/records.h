#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The screens after a level: the questions whether to play it again or go on, and the
// top-ten table. Each draws its page, takes keys and returns the screen that follows.

// Play the level again (Y/N)? N leads to the top-ten table; Y to the level start, or first
// to the advancement question when the last score reached the threshold below level 16.
Screen show_play_again(Game& game);

// Go on to the next level (Y/N)? Either answer leads to the level start, of the next level
// or of the same one.
Screen show_advancement(Game& game);

// Enters the result of the level into the top-ten table, shows the ten best with the newest
// result marked and waits for the space bar; the level menu follows. While another game
// saves its own result the table waits for it, saying so on the bottom row after half a
// second. A missing or short table file throws FatalError before the screen or the file is
// touched.
Screen show_top_ten(Game& game);

}  // namespace kc
