#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// Play the level again (Y/N)? N leads to the top-ten table; Y to the level start, or first
// to the advancement question when the last score reached the threshold below level 16.
Screen show_play_again(Game& game);

// Go on to the next level (Y/N)? Either answer leads to the level start, of the next level
// or of the same one.
Screen show_advancement(Game& game);

}  // namespace kc
