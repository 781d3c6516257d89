#pragma once
#include "console/console.h"
#include "game/pager.h"

namespace kc {

// The word pages, the round and the results screen end with the key help, printed with the
// cursor hidden and without a line end (row 25 never scrolls).
inline void show_word_pager(Console& console) {
  console.hide_cursor();
  console.print_at(kPagerRow, 1, kPagePagerLine);
}

}  // namespace kc
