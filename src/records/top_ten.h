#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// Enters the result of the level into the top-ten table, shows the ten best with the newest
// result marked and waits for the space bar; the level menu follows. While another game
// saves its own result the table waits for it, saying so on the bottom row after half a
// second. A missing or short table file throws FatalError before the screen or the file is
// touched.
Screen show_top_ten(Game& game);

}  // namespace kc
