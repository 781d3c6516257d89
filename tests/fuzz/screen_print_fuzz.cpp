// The screen model under any mix of widths, cursor moves, prints and line ends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "console/screen_model.h"
#include "fuzz/fuzz_input.h"

namespace {

using kc::ScreenModel;
using Row = std::array<std::uint8_t, ScreenModel::kMaxColumns>;

constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCursorLeft = 29;

void check_cursor(const ScreenModel& screen) {
  KC_FUZZ_CHECK(screen.width() == 40 || screen.width() == 80);
  const ScreenModel::Cursor& cursor = screen.cursor();
  KC_FUZZ_CHECK(cursor.row >= 1 && cursor.row <= ScreenModel::kRows);
  KC_FUZZ_CHECK(cursor.column >= 1 && cursor.column <= screen.width());
  KC_FUZZ_CHECK(cursor.first_line >= 0 && cursor.first_line <= 7);
  KC_FUZZ_CHECK(cursor.last_line >= 0 && cursor.last_line <= 7);
}

bool holds(std::string_view text, std::uint8_t byte) {
  return text.find(static_cast<char>(byte)) != std::string_view::npos;
}

// Row 25 never scrolls: what stands there is kept by every print, line end and tab that
// starts above it. One that starts on row 25 writes from the cursor on, so the cells to the
// left of the cursor are kept. (Only clearing the screen, by form feed, and the cursor-left
// code, which can walk back along row 25, may change them.)
void check_last_row_kept(const Row& before, const ScreenModel& screen, int start_row,
                         int start_column) {
  const Row& after = screen.row_cells(ScreenModel::kRows);
  const int kept = start_row < ScreenModel::kRows ? ScreenModel::kMaxColumns : start_column - 1;
  for (int c = 0; c < kept; ++c) KC_FUZZ_CHECK(after[c] == before[c]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kc::fuzz::FuzzInput in(data, size);
  ScreenModel screen;
  while (!in.empty()) {
    const Row last_row = screen.row_cells(ScreenModel::kRows);
    const int start_row = screen.cursor().row;
    const int start_column = screen.cursor().column;
    bool may_change_last_row = true;
    switch (in.byte() % 8) {
      case 0:
        screen.set_width(in.int16());
        break;
      case 1: {
        const int row = in.int16();
        screen.locate(row, in.int16());
        break;
      }
      case 2: {
        const std::string_view text = in.text(200);
        screen.print(text);
        may_change_last_row = holds(text, kFormFeed) || holds(text, kCursorLeft);
        break;
      }
      case 3:
        screen.line_end();
        may_change_last_row = false;
        break;
      case 4:
        screen.tab_to(in.int16());
        may_change_last_row = false;
        break;
      case 5: {
        const int row = in.int16();
        const int column = in.int16();
        const std::uint8_t byte = in.byte();
        const bool inside =
            row >= 1 && row <= ScreenModel::kRows && column >= 1 && column <= screen.width();
        if (inside) {
          screen.poke(row, column, byte);
          KC_FUZZ_CHECK(screen.at(row, column) == byte);
          break;
        }
        // A cell outside the screen is refused, and the screen is left as it was.
        const std::uint64_t version = screen.version();
        bool refused = false;
        try {
          screen.poke(row, column, byte);
        } catch (const std::out_of_range&) {
          refused = true;
        }
        KC_FUZZ_CHECK(refused && screen.version() == version);
        break;
      }
      case 6:
        screen.clear();
        break;
      case 7: {
        const int first = in.int16();
        screen.set_cursor_shape(first, in.int16());
        break;
      }
    }
    check_cursor(screen);
    if (!may_change_last_row) check_last_row_kept(last_row, screen, start_row, start_column);
  }
  return 0;
}
