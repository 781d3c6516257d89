#include "rounds/word_results.h"

#include <cmath>
#include <string>

#include "rounds/word_pager.h"
#include "rounds/word_screens.h"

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
  c.locate(2, 32);
  c.print("LEVEL");
  c.print_number(s.level);
  c.print_line(" WORDS");
  c.print_line();
  c.print("  You scored");
  c.print_number(s.score);
  c.print("and the maximum you have obtained on this level is");
  c.print_number(s.level_maximum);
  c.print_line(".");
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
  // The entry and its ", " are two texts, as on the letter results screen: an entry always
  // fits in what is left of a row, and only a ", " with no room behind it moves on.
  for (char expected : s.error_list.entries()) {
    c.print({&expected, 1});
    c.print(", ");
  }
  c.print_line();
  c.print_line_at(11, 3, "If you would like to practice these letters, do so now.");
  c.print_line_at(18, 3, "When you are done, simply press the enter key.");
  show_word_pager(c);
  // Keys struck in the last moments of the round, an Enter among them, must not skip this.
  c.empty_keyboard();
  c.locate(12, 1);
  c.show_cursor();
  for (;;) {
    const std::string key = c.wait_key();
    if (key == "\x83") {
      s.score = s.base_score;
      return Screen::kWordRound;
    }
    if (key == "\x1B") return Screen::kLevelMenu;
    if (key == "\r" || key == "\x82") return Screen::kPlayAgain;
    // The practice box only shows what is typed, control codes acting as the console has them.
    c.print(key);
  }
}

}  // namespace kc
