#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// F1, F2 and F3 send the single characters 130, 131 and 132. Done after the title, as the
// last step before the title prompt.
void program_function_keys(Console& console);

// "PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS"
Screen show_title_prompt(Game& game);

}  // namespace kc
