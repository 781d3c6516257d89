#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// Prepares the console and the keys as the game expects them from its first screen on.
void start_up(Console& console);

// "PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS"
Screen show_title_prompt(Game& game);

}  // namespace kc
