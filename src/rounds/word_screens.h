#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The word half of a level: its introduction page (which notes the base score), the
// additional instructions page, the word-fall round and its results screen.
Screen show_word_intro(Game& game);
Screen show_word_instructions(Game& game);
Screen show_word_round(Game& game);
Screen show_word_results(Game& game);

}  // namespace kc
