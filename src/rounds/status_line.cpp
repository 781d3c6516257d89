#include "rounds/status_line.h"

#include "console/number_form.h"
#include "console/pc_key.h"

namespace kc {
namespace {
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
constexpr int kTabWidth = 8;
}  // namespace

StatusLine::StatusLine(Console& console, int row, int column) : console_(console) {
  console_.locate(row, column);
}

StatusLine& StatusLine::text(std::string_view piece) {
  if (stopped_) return *this;
  const int column = console_.cursor_column();
  const int room = console_.screen().width() - column + 1;
  if (column != 1 && static_cast<int>(piece.size()) > room) {
    // The console would start the piece on the next row.
    if (console_.cursor_row() >= ScreenModel::kLastScrollingRow) {
      stopped_ = true;
      return *this;
    }
    console_.print_line();
  }
  // Character by character, so that the line can stop inside a piece; a single character
  // always fits, so the console prints each as it would have printed the piece.
  for (char ch : piece) {
    if (would_scroll(ch)) {
      stopped_ = true;
      return *this;
    }
    console_.print({&ch, 1});
  }
  return *this;
}

StatusLine& StatusLine::number(float value) {
  return text(number_form(value));
}

bool StatusLine::would_scroll(char ch) const {
  if (console_.cursor_row() < ScreenModel::kLastScrollingRow) return false;
  if (ch == kLineFeed || ch == kCarriageReturn) return true;
  const int width = console_.screen().width();
  // A tab writes blanks up to the next tab column, through the last column from here on.
  if (ch == code::kTab) return console_.cursor_column() > width - kTabWidth;
  // The other control codes write nothing; every other byte fills the cursor's cell.
  const auto byte = static_cast<unsigned char>(ch);
  const bool writes_a_cell = !(byte == 7 || byte == 12 || byte == 28 || byte == 29);
  return writes_a_cell && console_.cursor_column() == width;
}

}  // namespace kc
