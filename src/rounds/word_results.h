#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The word round's score, the best score on the level and the words per minute, then the
// characters mistyped and a practice box. A round without errors ends on the no-error page
// instead.
Screen show_word_results(Game& game);

// The typing speed of a word round: 0.444 words per minute for every character typed in
// 30 seconds (letters and the space of each completed word), the nearest whole number, halves
// rounded up.
int words_per_minute(float typed_character_count);

}  // namespace kc
