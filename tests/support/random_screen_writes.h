#pragma once
#include <cstdint>
#include <random>
#include <string>

#include "console/screen_model.h"

namespace kc::test {

// One write of any kind a game makes to a screen, picked at random: a cell poked, the cursor
// placed, shown or shaped, a line end (on rows 24 and 25, a scroll), now and then a clear or a
// change of width, a tab, and texts that run on past their row. For tests that follow a screen
// through thousands of them, whatever wrote its rows.
inline void write_at_random(ScreenModel& screen, std::mt19937& random) {
  const auto pick = [&random](int least, int most) {
    return std::uniform_int_distribution<int>(least, most)(random);
  };
  switch (pick(0, 10)) {
    case 0:
      screen.poke(pick(1, ScreenModel::kRows), pick(1, screen.width()),
                  static_cast<std::uint8_t>(pick(32, 255)));
      break;
    case 1:
      screen.locate(pick(1, ScreenModel::kRows), pick(1, screen.width()));
      break;
    case 2:
      screen.line_end();
      break;
    case 3:
      if (pick(0, 20) == 0) screen.clear();
      break;
    case 4:
      if (pick(0, 20) == 0) screen.set_width(pick(0, 1) == 0 ? 40 : 80);
      break;
    case 5:
      screen.print("\t");
      break;
    case 6:
      screen.set_cursor_visible(pick(0, 1) == 0);
      screen.set_cursor_shape(pick(0, 7), 7);
      break;
    default:
      // Few letters, so that a text often lands on the same bytes.
      screen.print(
          std::string(static_cast<std::size_t>(pick(1, 90)), static_cast<char>(pick('a', 'c'))));
      break;
  }
}

}  // namespace kc::test
