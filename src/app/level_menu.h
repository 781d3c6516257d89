#pragma once
#include <string>
#include <vector>

#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The menu's number from the slots of a line entry: the first two keys joined (a single key
// with a blank behind it); 0 when the space bar came first.
double menu_choice(const std::vector<std::string>& slots);

Screen show_level_menu(Game& game);
// The chosen level's values, then a clear screen for the name.
Screen show_level_setup(Game& game);

}  // namespace kc
