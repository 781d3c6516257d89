#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The four help pages, each turned with the space bar; the last leads to the level menu.
Screen show_instructions(Game& game);

}  // namespace kc
