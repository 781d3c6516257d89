#include <cmath>
#include <string>

#include "game/layout.h"
#include "rounds/results_common.h"
#include "rounds/rounds.h"
#include "rounds/word_pager.h"

namespace kc {

int words_per_minute(float typed_character_count) {
  // In whole thousandths, so that a half such as 125 x 0.444 = 55.5 is not lost to a
  // binary fraction just below it.
  const long long thousandths = std::llround(typed_character_count) * 444;
  return static_cast<int>((thousandths + 500) / 1000);
}

Screen show_word_results(Game& game) {
  Console& c = game.console;
  GameState& s = game.state;
  c.clear();
  print_results_heading(c, s, RoundKind::kWords);
  // The speed takes the place of the count; the top-ten table records it.
  s.typed_character_count = static_cast<float>(words_per_minute(s.typed_character_count));
  c.locate(6, 3);
  c.print("You typed at");
  c.print_number(s.typed_character_count);
  c.print_line(" words per minute.");
  if (s.error_count == 0) {
    // The no-error page goes on from row 7, below what is drawn here.
    s.last_round = RoundKind::kWords;
    return Screen::kNoErrorPage;
  }
  c.locate(8, 3);
  c.print("You made");
  c.print_number(s.error_count);
  c.print("error(s) ");
  c.print(s.player_name);
  c.print(". ");
  c.print("Your errors were the letters ");
  print_error_entries(c, s.error_list, ", ");
  c.print_line();
  c.print_line_at(kPracticeInvitationRow, 3,
                  "If you would like to practice these letters, do so now.");
  c.print_line_at(kPracticeEndRow, 3, "When you are done, simply press the enter key.");
  show_word_pager(c);
  switch (run_practice_box(c)) {
    case PracticeExit::kF2:
      s.score = s.base_score;
      return Screen::kWordRound;
    case PracticeExit::kEscape:
      return Screen::kLevelMenu;
    case PracticeExit::kForward:
      return Screen::kPlayAgain;
  }
  return Screen::kLevelMenu;
}

}  // namespace kc
