#include "rounds/results_common.h"

#include <string>

#include "game/layout.h"
#include "game/page_keys.h"

namespace kc {

void print_results_heading(Console& console, const GameState& state, RoundKind round) {
  const bool letters = round == RoundKind::kLetters;
  console.locate(kResultsHeadingRow, kResultsHeadingColumn);
  console.print("LEVEL");
  console.print_number(state.level);
  console.print_line(letters ? " LETTERS" : " WORDS");
  console.print_line();
  console.print(letters ? "You scored" : "  You scored");
  console.print_number(state.score);
  console.print("and the maximum you have obtained on this level is");
  console.print_number(state.level_maximum);
  console.print_line(".");
}

void print_error_entries(Console& console, const ErrorList& errors, std::string_view separator) {
  for (char expected : errors.entries()) {
    console.print({&expected, 1});
    console.print(separator);
  }
}

PracticeExit run_practice_box(Console& console) {
  // Keys struck in the last moments of the round, an Enter among them, are not practice.
  console.empty_keyboard();
  console.locate(kPracticeRow, 1);
  console.show_cursor();
  for (;;) {
    const std::string key = console.wait_key();
    switch (page_key(key)) {
      case PageKey::kEscape:
        return PracticeExit::kEscape;
      case PageKey::kF2:
        return PracticeExit::kF2;
      case PageKey::kEnter:
      case PageKey::kF1:
        return PracticeExit::kForward;
      default:
        // The practice text is only shown, never checked: every other key prints as the
        // console prints it, control codes and all.
        console.print(key);
    }
  }
}

}  // namespace kc
