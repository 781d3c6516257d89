#include <string>

#include "game/page_keys.h"
#include "game/pager.h"
#include "rounds/rounds.h"

namespace kc {

Screen show_no_error_page(Game& game) {
  Console& c = game.console;
  GameState& st = game.state;
  c.print_line();
  c.print("  Congratulations, you made no errors, ");
  c.print(st.player_name);
  c.print_line(".");
  c.print_line();
  c.print_line("  Press the enter key to proceed.");
  c.hide_cursor();
  c.print_at(kPagerRow, 1, kNoErrorPagerLine);
  // A key still waiting from the round is read here; it acts only if it is one of ours.
  const bool after_letters = st.last_round == RoundKind::kLetters;
  for (;;) {
    const PageKey key = page_key(c.wait_key());
    if (key == PageKey::kEscape) return Screen::kLevelMenu;
    if (key == PageKey::kF2) {
      if (after_letters) return Screen::kLetterRound;
      st.score = st.base_score;
      return Screen::kWordRound;
    }
    if (key == PageKey::kEnter || key == PageKey::kF1) {
      return after_letters ? Screen::kWordPartStart : Screen::kPlayAgain;
    }
  }
}

}  // namespace kc
