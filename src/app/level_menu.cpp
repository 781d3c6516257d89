/*
 * Shows the level menu, turns the keys typed into a number and prepares the chosen level. An
 * invalid number repeats the question, 17 quits, and 1 to 16 is stored as the level before the
 * set-up screen runs, which relies on it to look up the level's keys and clears the scores.
 */
#include <array>
#include <cmath>
#include <string_view>

#include "app/app.h"
#include "console/line_entry.h"
#include "console/number_reading.h"
#include "content/content.h"

namespace kc {
namespace {

constexpr int kQuitChoice = 17;

constexpr std::array<std::string_view, 20> kMenuRows = {
    "                         KEYCASCADE",
    "",
    "",
    "Each level adds the letters and symbols shown to those of",
    "all previous levels.",
    "",
    "Level   Letters              Level   Letters",
    "=====   =======              =====   =======",
    "",
    "1       asdf jkl;             9      bm",
    "2       gh                   10      c comma",
    "3       ei                   11      x period z backslash",
    "4       wo                   12      question mark",
    "5       ru                   13      1290",
    "6       ty                   14      3478",
    "7       qp                   15      56",
    "8       vn                   16      Uppercase # $ &",
    "               17  Quit",
    "",
    "",
};

// The floor test refuses fractions, so ".5" fails, and the lower bound refuses the 0 of an empty
// entry.
bool is_valid_choice(double choice) {
  return choice == std::floor(choice) && choice >= 1 && choice <= kQuitChoice;
}

}  // namespace

// Keys "1", "7" and the closing space give "17"; "9" and the space give "9 ", read as 9. Keys
// after the second are ignored, so "123" counts as 12.
double menu_choice(const std::vector<std::string>& slots) {
  // The last slot is the space that ended the entry.
  const std::size_t typed = slots.empty() ? 0 : slots.size() - 1;
  if (typed == 0) return 0;
  if (typed == 1) return number_at_start_of(slots[0] + " ");
  return number_at_start_of(slots[0] + slots[1]);
}

Screen show_level_menu(Game& game) {
  Console& c = game.console;
  c.clear();
  for (std::string_view row : kMenuRows) c.print_line(row);
  // Keys typed ahead of the menu are taken as typed: nothing is discarded here.
  for (;;) {
    c.print_line("Enter the number of your choice, and then press the space bar.");
    const double choice = menu_choice(line_entry(c, LineEntryMode::kNumber));
    c.print_line();
    if (!is_valid_choice(choice)) {
      c.beep();
      c.print_line("YOU MUST ENTER A NUMBER FROM 1 TO 17");
      continue;
    }
    // Quitting is settled before the level is stored, so this menu never sets a level outside 1 to
    // 16.
    if (choice == kQuitChoice) return Screen::kQuit;
    game.state.level = static_cast<float>(choice);
    return Screen::kLevelSetup;
  }
}

Screen show_level_setup(Game& game) {
  GameState& s = game.state;
  s.level_key_count = static_cast<float>(content::key_threshold(static_cast<int>(s.level)));
  s.score = 0;
  s.level_maximum = 0;
  game.console.clear();
  return Screen::kNameEntry;
}

}  // namespace kc
