#include <string>

#include "game/layout.h"
#include "game/page_keys.h"
#include "game/pager.h"
#include "rounds/results_common.h"
#include "rounds/rounds.h"

namespace kc {
namespace {

void draw_errors(Game& game) {
  Console& c = game.console;
  const GameState& st = game.state;
  c.print("You made");
  c.print_number(st.error_count);
  c.print("error(s) ");
  c.print(st.player_name);
  c.print_line(".");
  c.print_line();
  c.print("Your error(s) were the letters ");
  // Past 80 wrong keys the count goes on but only the entries held are listed.
  print_error_entries(c, st.error_list, ",");
  c.print_line();
  c.print_line_at(kPracticeInvitationRow, 1,
                  "If you would like to practice these letters, do so now.");
  c.print_line_at(kPracticeEndRow, 1, "When you are done, simply press the enter key");
  c.print_at(kPagerRow, 1, kPagePagerLine);
}

}  // namespace

Screen show_letter_results(Game& game) {
  Console& c = game.console;
  // The word drill gives F1 and F2 other codes while it runs and may hand over to this screen.
  set_usual_page_keys(c);
  c.clear();
  print_results_heading(c, game.state, RoundKind::kLetters);
  if (game.state.error_count == 0) {
    game.state.last_round = RoundKind::kLetters;
    return Screen::kNoErrorPage;
  }
  draw_errors(game);
  switch (run_practice_box(c)) {
    case PracticeExit::kEscape:
      return Screen::kLevelMenu;
    case PracticeExit::kF2:
      return Screen::kLetterRound;
    case PracticeExit::kForward:
      c.hide_cursor();
      return Screen::kWordPartStart;
  }
  return Screen::kLevelMenu;
}

}  // namespace kc
