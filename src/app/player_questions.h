#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// "Type in your (first or last) name and press the space bar."
Screen show_name_entry(Game& game);
// "Are you a Beginning, Intermediate or Advanced touch typist (B/I/A)?"
Screen show_skill_question(Game& game);

}  // namespace kc
