#include "content/content.h"
#include "game/level_header.h"
#include "lessons/lessons.h"

namespace kc {

Screen show_finger_placement(Game& game) {
  Console& c = game.console;
  c.clear();
  c.print_line();
  c.hide_cursor();
  print_level_header(c, game.state.level, kLettersHeading);
  c.print_line_at(4, 1, "  Place the fingers of your left hand on the letters");
  c.print_line_at(5, 1, "`asdf'  and the fingers of your right hand on the letters `jkl;'.");
  // Level 1 teaches the home row itself and has no tip.
  const content::FingerTip tip = content::finger_tip(static_cast<int>(game.state.level));
  if (!tip.first_line.empty()) c.print_line_at(7, 3, tip.first_line);
  if (!tip.second_line.empty()) c.print_line_at(8, 1, tip.second_line);
  // The page takes no key: the first drill goes on under it, the cursor still hidden.
  return Screen::kDrillPage1;
}

}  // namespace kc
