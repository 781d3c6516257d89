#pragma once
#include <functional>

#include "game/game.h"
#include "game/screen.h"

namespace kc {

// Shows one screen and returns the one that follows.
Screen show_screen(Game& game, Screen screen);

// Passes from screen to screen until the player quits. The observer, when given, hears of
// every screen before it is shown (tests follow the path of a game with it).
void run(Game& game, Screen first, const std::function<void(Screen)>& observer = {});

}  // namespace kc
