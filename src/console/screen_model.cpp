#include "console/screen_model.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kc {
namespace {
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr int kTabWidth = 8;

void check_cell(const char* function, int row, int column, int width) {
  if (row < 1 || row > ScreenModel::kRows || column < 1 || column > width) {
    throw std::out_of_range(std::string(function) + ": row " + std::to_string(row) + ", column " +
                            std::to_string(column) + " is outside the " +
                            std::to_string(ScreenModel::kRows) + " x " + std::to_string(width) +
                            " screen");
  }
}
}  // namespace

ScreenModel::ScreenModel() {
  static std::atomic<std::uint64_t> screens_made{0};
  lineage_ = ++screens_made;
  clear();
}

std::uint8_t ScreenModel::at(int row, int column) const {
  check_cell("ScreenModel::at", row, column, width_);
  return cells_[row - 1][column - 1];
}

std::string ScreenModel::row_bytes(int row) const {
  std::string bytes;
  for (int c = 1; c <= width_; ++c) bytes.push_back(static_cast<char>(at(row, c)));
  return bytes;
}

void ScreenModel::catch_up_with(const ScreenModel& later) {
  if (lineage_ != later.lineage_ || version_ > later.version_) {
    *this = later;
    return;
  }
  for (std::size_t r = 0; r < cells_.size(); ++r) {
    if (row_versions_[r] != later.row_versions_[r]) cells_[r] = later.cells_[r];
  }
  // Every member but the cells: one added to the class belongs here too, and the test that
  // follows a screen through random writes compares them all.
  width_ = later.width_;
  cursor_ = later.cursor_;
  version_ = later.version_;
  row_versions_ = later.row_versions_;
  clears_ = later.clears_;
}

void ScreenModel::set_width(int columns) {
  const int wanted = columns <= 40 ? 40 : kMaxColumns;
  if (wanted == width_) return;
  width_ = wanted;
  clear();
}

void ScreenModel::clear() {
  for (auto& row : cells_) row.fill(kBlank);
  cursor_.row = 1;
  cursor_.column = 1;
  ++clears_;
  touch();
  row_versions_.fill(version_);
}

void ScreenModel::locate(int row, int column) {
  cursor_.row = std::clamp(row, 1, kRows);
  cursor_.column = std::clamp(column, 1, width_);
  touch();
}

void ScreenModel::set_cursor_visible(bool visible) {
  cursor_.visible = visible;
  touch();
}

void ScreenModel::set_cursor_shape(int first_line, int last_line) {
  cursor_.first_line = std::clamp(first_line, 0, 7);
  cursor_.last_line = std::clamp(last_line, 0, 7);
  touch();
}

int ScreenModel::print(std::string_view text) {
  if (starts_on_next_row(text)) line_end();
  if (stays_within_row_as_glyphs(text)) {
    put_glyphs(text);
    return 0;
  }
  int bells = 0;
  for (char c : text) bells += put(static_cast<std::uint8_t>(c));
  return bells;
}

bool ScreenModel::starts_on_next_row(std::string_view text) const {
  // "Does not fit": a text that would run past the row starts afresh on the next one, unless
  // it already starts at the left edge (then it simply wraps).
  const int room = width_ - cursor_.column + 1;
  return cursor_.column != 1 && static_cast<int>(text.size()) > room;
}

bool ScreenModel::stays_within_row_as_glyphs(std::string_view text) const {
  // Short of the last column, which moves the cursor on to the next row.
  if (text.empty() || cursor_.column + static_cast<int>(text.size()) > width_) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return effect_of(static_cast<std::uint8_t>(c)) == Effect::kGlyph;
  });
}

void ScreenModel::put_glyphs(std::string_view text) {
  // What put_glyph does a byte at a time, in one go: a round prints its texts so at every
  // step, mostly over the same bytes.
  std::uint8_t* at = &cells_[static_cast<std::size_t>(cursor_.row - 1)]
                            [static_cast<std::size_t>(cursor_.column - 1)];
  if (std::memcmp(at, text.data(), text.size()) != 0) {
    std::memcpy(at, text.data(), text.size());
    touch_row(cursor_.row);
  }
  cursor_.column += static_cast<int>(text.size());
  touch();
}

bool ScreenModel::would_scroll(std::uint8_t byte) const {
  if (cursor_.row < kLastScrollingRow) return false;
  switch (effect_of(byte)) {
    case Effect::kLineEnd:
      return true;
    case Effect::kTab:
      // The blanks reach the last column, and the cursor moves on past it, from here on.
      return cursor_.column > width_ - kTabWidth;
    case Effect::kGlyph:
      return cursor_.column == width_;
    case Effect::kBell:
    case Effect::kClear:
    case Effect::kCursorRight:  // cursor motion never scrolls
    case Effect::kCursorLeft:
      return false;
  }
  return false;
}

void ScreenModel::line_end() {
  // Row 24 and row 25 both end on row 24: rows 1-24 scroll up, row 25 stays put.
  if (cursor_.row >= kLastScrollingRow) {
    scroll_up();
    cursor_.row = kLastScrollingRow;
  } else {
    ++cursor_.row;
  }
  cursor_.column = 1;
  touch();
}

void ScreenModel::tab_to(int column) {
  const int target = std::clamp(column, 1, width_);
  if (cursor_.column > target) line_end();
  while (cursor_.column < target) put_glyph(kBlank);
}

void ScreenModel::poke(int row, int column, std::uint8_t byte) {
  check_cell("ScreenModel::poke", row, column, width_);
  write_cell(row, column, byte);
}

void ScreenModel::write_cell(int row, int column, std::uint8_t byte) {
  std::uint8_t& cell =
      cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  if (cell == byte) {
    touch();
    return;
  }
  cell = byte;
  touch_row(row);
}

ScreenModel::Effect ScreenModel::effect_of(std::uint8_t byte) {
  switch (byte) {
    case kBell:
      return Effect::kBell;
    case kTab:
      return Effect::kTab;
    case kLineFeed:
    case kCarriageReturn:
      return Effect::kLineEnd;
    case kFormFeed:
      return Effect::kClear;
    case kCursorRight:
      return Effect::kCursorRight;
    case kCursorLeft:
      return Effect::kCursorLeft;
    default:
      return Effect::kGlyph;
  }
}

int ScreenModel::put(std::uint8_t byte) {
  switch (effect_of(byte)) {
    case Effect::kBell:
      return 1;
    case Effect::kTab:
      // At least one blank, then on to the next of the columns 9, 17, 25... or the start of
      // the next row.
      do {
        put_glyph(kBlank);
      } while ((cursor_.column - 1) % kTabWidth != 0);
      return 0;
    case Effect::kLineEnd:
      line_end();
      return 0;
    case Effect::kClear:
      clear();
      return 0;
    case Effect::kCursorRight:
      cursor_right();
      return 0;
    case Effect::kCursorLeft:
      cursor_left();
      return 0;
    case Effect::kGlyph:
      put_glyph(byte);
      return 0;
  }
  return 0;
}

void ScreenModel::put_glyph(std::uint8_t byte) {
  write_cell(cursor_.row, cursor_.column, byte);
  advance();
}

void ScreenModel::advance() {
  // Writing in the last column moves the cursor to column 1 of the next row, scrolling as a
  // line end does.
  if (cursor_.column < width_) {
    ++cursor_.column;
    touch();
  } else {
    line_end();
  }
}

void ScreenModel::scroll_up() {
  for (int r = 1; r < kLastScrollingRow; ++r) cells_[r - 1] = cells_[r];
  cells_[kLastScrollingRow - 1].fill(kBlank);
  touch();
  std::fill(row_versions_.begin(), row_versions_.begin() + kLastScrollingRow, version_);
}

void ScreenModel::cursor_right() {
  // The cursor moves without writing; in the last column it goes to the start of the next
  // row, but cursor motion never scrolls, so on rows 24 and 25 it stays in the last column.
  if (cursor_.column < width_) {
    ++cursor_.column;
  } else if (cursor_.row < kLastScrollingRow) {
    ++cursor_.row;
    cursor_.column = 1;
  }
  touch();
}

void ScreenModel::cursor_left() {
  // In column 1 the cursor goes to the last column of the row above; at the top-left corner
  // it stays.
  if (cursor_.column > 1) {
    --cursor_.column;
  } else if (cursor_.row > 1) {
    --cursor_.row;
    cursor_.column = width_;
  }
  touch();
}

}  // namespace kc
