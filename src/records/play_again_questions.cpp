#include <string>
#include <string_view>

#include "console/console.h"
#include "content/content.h"
#include "game/page_keys.h"
#include "records/records.h"

namespace kc {
namespace {

// The score a play of a level needs to be offered the next level.
constexpr float kAdvancementThreshold = 200;
constexpr float kLastLevel = content::kLevelCount;

// The score tested is that of the last play, not the level maximum.
Screen advancement_test(GameState& state) {
  if (state.score < kAdvancementThreshold) {
    state.score = 0;
    return Screen::kLevelStart;
  }
  // The last level is never left upwards; the letter round clears the score when it starts.
  if (state.level >= kLastLevel) return Screen::kLevelStart;
  return Screen::kAdvancement;
}

}  // namespace

Screen show_play_again(Game& game) {
  Console& c = game.console;
  c.clear();
  for (;;) {
    c.print_line();
    c.print_line();
    c.print_line("Would you like to play again (Y/N)?");
    // Keys typed ahead are answers too: nothing is discarded here.
    const std::string key = c.wait_key();
    if (answers(key, 'N')) return Screen::kTopTen;
    if (answers(key, 'Y')) return advancement_test(game.state);
    c.beep();
    // The screen is not cleared: the question is asked again below.
    c.print_line("Please answer y or n.");
  }
}

Screen show_advancement(Game& game) {
  Console& c = game.console;
  GameState& state = game.state;
  for (;;) {
    c.print_line();
    c.print("  Since your score was");
    c.print_number(state.score);
    c.print_line("I think you can successfully");
    c.print("go on to level");
    c.print_number(state.level + 1);
    c.print(".  Would you like to go on to level");
    c.print_number(state.level + 1);
    c.print_line();
    c.print_line("(Y/N)?");
    const std::string key = c.wait_key();
    if (answers(key, 'Y')) {
      state.score = 0;
      state.level += 1;
      state.level_maximum = 0;
      state.level_key_count =
          static_cast<float>(content::key_threshold(static_cast<int>(state.level)));
      return Screen::kLevelStart;
    }
    if (answers(key, 'N')) {
      // The level maximum stays: the best of this level still goes to the table.
      state.score = 0;
      return Screen::kLevelStart;
    }
    c.beep();
    c.print_line();
    c.print_line("  Please enter Y or N.");
    c.print_line("  ********************");
  }
}

}  // namespace kc
