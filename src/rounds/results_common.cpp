#include "rounds/results_common.h"

#include <string>

namespace kc {
namespace {
constexpr int kPracticeRow = 12;
}  // namespace

void print_score_line(Console& console, const GameState& state, std::string_view lead) {
  console.print(lead);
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
    if (key == "\x1B") return PracticeExit::kEscape;
    if (key == "\x83") return PracticeExit::kF2;
    if (key == "\r" || key == "\x82") return PracticeExit::kForward;
    // The practice text is only shown, never checked: every other key prints as the console
    // prints it, control codes and all.
    console.print(key);
  }
}

}  // namespace kc
