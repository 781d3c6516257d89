#include "console/line_entry.h"

#include "console/pc_key.h"

namespace kc {
namespace {
// 79 keys and the ending space.
constexpr std::size_t kSlots = 80;

void blank_column_one(Console& console, int row) {
  console.poke(row, 1, ' ');
  console.locate(row, 1);
}

void erase_before_cursor(Console& console) {
  const int row = console.cursor_row();
  const int column = console.cursor_column();
  if (column == 1) {
    // Nothing stands to the left on this row (the last key ended a line or wrapped): blank
    // the first cell and stay there.
    blank_column_one(console, row);
    return;
  }
  // The last echoed character and the cell under the cursor; written cell by cell so that
  // the last column never wraps or scrolls.
  console.poke(row, column - 1, ' ');
  console.poke(row, column, ' ');
  console.locate(row, column - 1);
}

}  // namespace

std::vector<std::string> line_entry(Console& console, LineEntryMode mode) {
  std::vector<std::string> slots;
  for (;;) {
    const std::string key = console.wait_key();
    if (mode == LineEntryMode::kName && key == std::string(1, code::kEnter)) continue;
    if (key == std::string(1, code::kBackspace)) {
      if (slots.empty()) {
        // Nothing to take back: the entry starts again at the left edge of the row, wherever
        // a cursor-motion key may have left the cursor.
        blank_column_one(console, console.cursor_row());
      } else {
        erase_before_cursor(console);
        slots.pop_back();
      }
      continue;
    }
    if (key == std::string(1, code::kSpace)) {
      slots.push_back(key);
      return slots;
    }
    if (slots.size() + 1 >= kSlots) {
      // Every slot but the one for the ending space is used: the key is refused audibly.
      console.beep();
      continue;
    }
    console.print(key);
    slots.push_back(key);
  }
}

}  // namespace kc
