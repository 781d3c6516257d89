#include "rounds/letter_results.h"

#include <string>

#include "game/pager.h"

namespace kc {
namespace {

constexpr int kPracticeRow = 12;

void draw_score(Game& game) {
  Console& c = game.console;
  const GameState& st = game.state;
  c.locate(2, 32);
  c.print("LEVEL");
  c.print_number(st.level);
  c.print_line(" LETTERS");
  c.print_line();
  c.print("You scored");
  c.print_number(st.score);
  c.print("and the maximum you have obtained on this level is");
  c.print_number(st.level_maximum);
  c.print_line(".");
}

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
  // Entry and comma are printed one by one, so the list wraps at the last column like the
  // console's text. Past 80 wrong keys the count goes on but only the entries held are listed.
  for (char expected : st.error_list.entries()) {
    c.print({&expected, 1});
    c.print(",");
  }
  c.print_line();
  c.print_line_at(11, 1, "If you would like to practice these letters, do so now.");
  c.print_line_at(18, 1, "When you are done, simply press the enter key");
  c.print_at(25, 1, kPagePagerLine);
}

}  // namespace

Screen show_letter_results(Game& game) {
  Console& c = game.console;
  // The word drill gives F1 and F2 other codes while it runs and may hand over to this screen.
  c.program_function_key(1, "\x82");
  c.program_function_key(2, "\x83");
  c.clear();
  draw_score(game);
  if (game.state.error_count == 0) {
    game.state.last_round = RoundKind::kLetters;
    return Screen::kNoErrorPage;
  }
  draw_errors(game);
  // Keys struck in the last moments of the round are not practice.
  c.empty_keyboard();
  c.locate(kPracticeRow, 1);
  c.show_cursor();
  for (;;) {
    const std::string key = c.wait_key();
    if (key == "\x1B") return Screen::kLevelMenu;
    if (key == "\x83") return Screen::kLetterRound;
    if (key == "\r" || key == "\x82") {
      c.hide_cursor();
      return Screen::kWordPartStart;
    }
    // The practice text is only shown, never checked: every other key prints as the console
    // prints it, control codes and all.
    c.print(key);
  }
}

}  // namespace kc
