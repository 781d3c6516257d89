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

// Takes back the echo of the last key: one cell, or two for a key without a character code
// (NUL and the scan code), and the cell under the cursor. Moving back by one cell only would
// leave half of a two-cell echo standing, and each cursor key taken back would push the
// entry one cell further right, until it left its rows.
void erase_before_cursor(Console& console, const std::string& last_key) {
  const int row = console.cursor_row();
  const int column = console.cursor_column();
  const int echo_cells = static_cast<int>(last_key.size());
  if (column <= echo_cells) {
    // The echo does not stand to the left on this row (the last key ended a line or
    // wrapped): blank the first cell and stay there.
    blank_column_one(console, row);
    return;
  }
  // Written cell by cell so that the last column never wraps or scrolls.
  for (int c = column - echo_cells; c <= column; ++c) console.poke(row, c, ' ');
  console.locate(row, column - echo_cells);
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
        erase_before_cursor(console, slots.back());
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
