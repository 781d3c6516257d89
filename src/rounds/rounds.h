#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The two timed rounds of a level, the pages in front of the word round and the results
// screens. Each draws its page, takes keys and returns the screen that follows.

// Thirty seconds of single characters falling from row 2 to the bars on row 20; 2 points for
// each one typed in time. Ends on the letter results screen (time up or F1), the letter
// round's introduction page (F2) or the level menu (ESC).
Screen show_letter_round(Game& game);

// The score, the best score on the level and the characters mistyped, then a practice box.
// A round without errors ends on the no-error page instead. Shows the game state as it stands,
// whichever screen led here.
Screen show_letter_results(Game& game);

// The ending of either results screen after a round without a wrong key. Prints below what
// that screen has drawn; the last round in the game state says which round it follows.
Screen show_no_error_page(Game& game);

// The pages in front of the word round: its introduction, which notes the base score, and
// the additional instructions page.
Screen show_word_intro(Game& game);
Screen show_word_instructions(Game& game);

// Thirty seconds of words falling from row 2 to the markers on row 20; 10 points for each one
// typed and confirmed with the space bar in time. Ends on the word results screen (time up
// or F1), the word round's introduction page (F2) or the level menu (ESC).
Screen show_word_round(Game& game);

// The word round's score, the best score on the level and the words per minute, then the
// characters mistyped and a practice box. A round without errors ends on the no-error page
// instead.
Screen show_word_results(Game& game);

// The typing speed of a word round: 0.444 words per minute for every character typed in
// 30 seconds (letters and the space of each completed word), the nearest whole number, halves
// rounded up.
int words_per_minute(float typed_character_count);

}  // namespace kc
