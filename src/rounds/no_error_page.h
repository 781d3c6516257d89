#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The ending of either results screen after a round without a wrong key. Prints below what
// that screen has drawn; the last round in the game state says which round it follows.
Screen show_no_error_page(Game& game);

}  // namespace kc
