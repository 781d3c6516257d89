#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The first page of the current level for the current skill.
Screen show_level_start(Game& game);
// The second half of a level: the word drill, or straight to the word round for Advanced.
Screen show_word_part_start(Game& game);

}  // namespace kc
