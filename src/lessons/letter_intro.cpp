#include <array>
#include <string_view>

#include "game/level_header.h"
#include "game/page_keys.h"
#include "game/pager.h"
#include "lessons/lessons.h"

namespace kc {
namespace {

constexpr std::array<std::string_view, 15> kIntroRows = {
    "  On the next screen near the bottom, a letter will appear between",
    "",
    "                      =====   =====",
    "",
    "  Type the letter which appears there.",
    "",
    "  You will have limited time, represented by a letter descending from the top",
    "of the screen.  When the time is up, you will hear a beep.",
    "",
    "  If you type the wrong letter, you will hear a beep.",
    "",
    "  Place the fingers of your left hand on asdf, and the fingers of your right",
    "hand on jkl;",
    "",
    "  Press `f' to begin.",
};

// The blank between the two groups of equals signs, where the first letter will stand.
constexpr int kMarkRow = 7;
constexpr int kMarkColumn = 29;

Screen next_screen(const std::string& key, const GameState& state) {
  const PageKey page = page_key(key);
  if (page == PageKey::kF2) return state.is_advanced() ? Screen::kLevelMenu : Screen::kDrillPage4;
  if (page == PageKey::kEscape) return Screen::kLevelMenu;
  // Only the lower-case f starts the round; F, Enter and the rest are ignored.
  if (key == "f" || page == PageKey::kF1) return Screen::kLetterRound;
  return Screen::kLetterIntro;
}

}  // namespace

Screen show_letter_intro(Game& game) {
  Console& c = game.console;
  c.clear();
  print_level_header(c, game.state.level, kLettersHeading);
  c.locate(5, 1);
  for (std::string_view row : kIntroRows) c.print_line(row);
  c.locate(kPagerRow, 1);
  c.hide_cursor();
  c.print(kPagePagerLine);

  c.locate(kMarkRow, kMarkColumn);
  c.show_cursor();
  c.set_cursor_shape(0, 7);
  // Keys typed ahead are kept: an f struck while the page was drawn starts the round at once.
  Screen next = Screen::kLetterIntro;
  while (next == Screen::kLetterIntro) next = next_screen(c.wait_key(), game.state);
  // The thin cursor is the shape every later screen expects.
  c.hide_cursor();
  c.set_cursor_shape(7, 7);
  return next;
}

}  // namespace kc
