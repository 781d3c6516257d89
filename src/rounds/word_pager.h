#pragma once
#include <string_view>

#include "console/console.h"

namespace kc {

// The key-help line at the foot of the word pages, the round and the results screen.
inline constexpr std::string_view kWordPagerLine =
    "F1 for next page, F2 for last page, ESC for Menu.";

// Row 25 never scrolls, so the line is printed without a line end, with the cursor hidden.
inline void show_word_pager(Console& console) {
  console.hide_cursor();
  console.print_at(25, 1, kWordPagerLine);
}

}  // namespace kc
