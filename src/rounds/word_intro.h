#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The pages in front of the word round: its introduction, which notes the base score, and
// the additional instructions page.
Screen show_word_intro(Game& game);
Screen show_word_instructions(Game& game);

}  // namespace kc
