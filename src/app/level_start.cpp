/*
 * Picks the opening screen of each level half; advanced typists skip finger placement and word
 * drill.
 */
#include "app/app.h"

namespace kc {

Screen show_level_start(Game& game) {
  return game.state.is_advanced() ? Screen::kLetterIntro : Screen::kFingerPlacement;
}

Screen show_word_part_start(Game& game) {
  return game.state.is_advanced() ? Screen::kWordIntro : Screen::kWordDrill;
}

}  // namespace kc
