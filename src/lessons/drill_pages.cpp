#include <string>

#include "content/content.h"
#include "game/level_header.h"
#include "game/pager.h"
#include "lessons/lessons.h"
#include "lessons/typing_check.h"

namespace kc {
namespace {

// Shows drill line `j` on row 11 with an empty echo row under it, the pager line, and runs
// the typing check on it.
TypingOutcome type_drill_line(Game& game, int j) {
  Console& c = game.console;
  const std::string_view line = content::drill_line(static_cast<int>(game.state.level), j);
  c.print_line_at(kTypingTextRow, 1, line);
  c.print_line_at(kTypingEchoRow, 1, kBlankRow);
  c.print_at(kPagerRow, 1, kDrillPagerLine);
  return typing_check(c, line);
}

// Where a drill page leads. F2 is the only way back; F1, F3 and the word drill's F2 code skip
// the rest of the line just as finishing it does.
Screen next_screen(TypingOutcome outcome, Screen forward, Screen back) {
  if (outcome == PageKey::kF2) return back;
  if (outcome == PageKey::kEscape) return Screen::kLevelMenu;
  return forward;
}

void start_cleared_page(Game& game) {
  Console& c = game.console;
  c.clear();
  c.hide_cursor();
  print_level_header(c, game.state.level, kLettersHeading);
}

}  // namespace

Screen show_drill_page_1(Game& game) {
  Console& c = game.console;
  // Drawn on the finger-placement page, whose cursor is still hidden.
  c.print_line_at(kRequestRow, 3, "Now type the following:");
  // Keys struck while the finger placement was read are not taken as typing.
  c.empty_keyboard();
  if (!game.state.is_beginning()) return Screen::kDrillPage3;
  return next_screen(type_drill_line(game, 1), Screen::kDrillPage2, Screen::kLevelMenu);
}

Screen show_drill_page_2(Game& game) {
  start_cleared_page(game);
  game.console.print_at(kRequestRow, 1, "Now try another exercise.  Please type the following:");
  return next_screen(type_drill_line(game, 2), Screen::kDrillPage3, Screen::kFingerPlacement);
}

Screen show_drill_page_3(Game& game) {
  Console& c = game.console;
  // Drawn over whatever page came before, so it blanks what the longer requests, a line and
  // an error message of that page left behind.
  c.locate(kRequestRow, 1);
  c.hide_cursor();
  c.print("Now type the following:" + std::string(55, ' '));
  c.print_line_at(kTypingTextRow, 1, kBlankRow);
  c.print_line_at(kTypingErrorRow, 1, kBlankRow);
  // For an Intermediate player this is the first drill, so there is nothing to go back to.
  const Screen back = game.state.is_beginning() ? Screen::kDrillPage2 : Screen::kLevelMenu;
  return next_screen(type_drill_line(game, 3), Screen::kDrillPage4, back);
}

Screen show_drill_page_4(Game& game) {
  start_cleared_page(game);
  game.console.print_at(kRequestRow, 1,
                        "A final exercise before the letters start to fall.  Please type:");
  return next_screen(type_drill_line(game, 4), Screen::kLetterIntro, Screen::kDrillPage3);
}

}  // namespace kc
