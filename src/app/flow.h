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

// The first step of the start-up, before the title: the 80-column screen, cleared. The title
// (and the rest of the start-up after it) follows as the first screen.
void start_up(Console& console);

// The whole game, as every host plays it once the table has been checked: the start-up, then
// the screens from the title until the player quits.
void play_game(Game& game, const std::function<void(Screen)>& observer = {});

}  // namespace kc
