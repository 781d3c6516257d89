#pragma once
#include "game/game.h"
#include "game/screen.h"

namespace kc {

// The pages that open a level and the drills that lead up to the two rounds. Each draws its
// page, takes keys and returns the screen that follows.

// Where the fingers go; hands over, on the same screen, to the first drill.
Screen show_finger_placement(Game& game);
// The four drill lines of the level, one per page.
Screen show_drill_page_1(Game& game);
Screen show_drill_page_2(Game& game);
Screen show_drill_page_3(Game& game);
Screen show_drill_page_4(Game& game);
// The letter round's introduction page: waits for f or F1.
Screen show_letter_intro(Game& game);
// Single words of the level, typed before the word round.
Screen show_word_drill(Game& game);

}  // namespace kc
