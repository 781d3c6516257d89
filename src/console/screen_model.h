#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kc {

// The PC text screen as a pure model: 25 rows of 40 or 80 cells holding bytes of the PC
// character set, and the cursor. All the print rules live here, so they can be tested cell
// by cell without a terminal. Rows and columns count from 1.
class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kMaxColumns = 80;
  // Rows 1 to 24 scroll; row 25 belongs to the program and never moves.
  static constexpr int kLastScrollingRow = 24;
  static constexpr std::uint8_t kBlank = ' ';

  struct Cursor {
    int row = 1;
    int column = 1;
    bool visible = false;
    int first_line = 7;  // 7..7 is the thin underline cursor, 0..7 the full block
    int last_line = 7;
  };

  ScreenModel();

  int width() const { return width_; }
  const Cursor& cursor() const { return cursor_; }
  // The cell at a row and a column of the screen as wide as it is now. A cell outside it is
  // a fault of the caller, not a place on the screen: at() and poke() throw
  // std::out_of_range for it, as the content tables do for an index outside them, rather
  // than read a blank or write nowhere and hide the fault.
  std::uint8_t at(int row, int column) const;
  // The bytes of one row, all width() cells.
  std::string row_bytes(int row) const;
  // The stored cells of row 1 to kRows, all kMaxColumns of them: a quick way to compare two
  // screens row by row.
  const std::array<std::uint8_t, kMaxColumns>& row_cells(int row) const {
    return cells_[static_cast<std::size_t>(row - 1)];
  }
  // Counts every change that can alter what is shown; a host redraws when it moves.
  std::uint64_t version() const { return version_; }
  // The version at which a row's cells last changed (a byte written over the same byte does
  // not change them), so that a host makes again only the rows whose version moved since it
  // drew them, and looks at no other: in a round, the seconds printed again at every step
  // leave their row alone while they stay the same.
  std::uint64_t row_version(int row) const {
    return row_versions_[static_cast<std::size_t>(row - 1)];
  }
  // Tells screens apart: versions count within one screen and its copies, so a host that
  // is shown another screen compares every row instead of trusting the versions.
  std::uint64_t lineage() const { return lineage_; }
  // Counts the clears of the whole screen. A host clears its own display when it moves, so
  // that a display that fell out of step with the cells (another program wrote to the same
  // terminal, say) is put right at the next screen.
  std::uint64_t clears() const { return clears_; }

  // Becomes `later`, which is this screen as it stands some writes on (the screen this one
  // was copied from, or a later copy of it), copying only the rows whose version moved: a
  // host keeps what it shows so, at a few rows a frame rather than all 25. A screen of
  // another lineage, or an earlier state, is copied whole.
  void catch_up_with(const ScreenModel& later);

  // Switches between 40 and 80 columns and clears; does nothing when already that wide.
  void set_width(int columns);
  // All cells blank, cursor home; visibility and shape are kept.
  void clear();
  // Places the cursor, clamped to the screen.
  void locate(int row, int column);
  void set_cursor_visible(bool visible);
  void set_cursor_shape(int first_line, int last_line);

  // Prints a text at the cursor. A text longer than the rest of the row starts on the next
  // row unless the cursor is in column 1. Returns how many bell codes (7) it met, for the
  // console to sound.
  int print(std::string_view text);
  // Whether print(text) would end the line before the text's first byte: it does not fit in
  // the rest of the row.
  bool starts_on_next_row(std::string_view text) const;
  // Whether printing this one byte at the cursor would scroll rows 1 to 24: a line end, or a
  // glyph or a tab that runs past the last column, on row 24 or 25. A text printed a byte at
  // a time, each byte asked first, can stop short of scrolling.
  bool would_scroll(std::uint8_t byte) const;
  // Carriage return and line feed in one, with the scrolling rule.
  void line_end();
  // Blanks up to column n; on the next row when the cursor is already past it.
  void tab_to(int column);
  // Writes one cell without moving the cursor or applying any rule.
  void poke(int row, int column, std::uint8_t byte);

 private:
  // What printing a byte does: the control codes, and every other byte a glyph.
  enum class Effect { kBell, kTab, kLineEnd, kClear, kCursorRight, kCursorLeft, kGlyph };
  static Effect effect_of(std::uint8_t byte);
  int put(std::uint8_t byte);
  void put_glyph(std::uint8_t byte);
  void write_cell(int row, int column, std::uint8_t byte);
  // Whether `text` holds glyphs alone and ends before the row's last column, so that it
  // prints as one copy into the row.
  bool stays_within_row_as_glyphs(std::string_view text) const;
  void put_glyphs(std::string_view text);
  void advance();
  void scroll_up();
  void cursor_right();
  void cursor_left();
  void touch() { ++version_; }
  void touch_row(int row) {
    touch();
    row_versions_[static_cast<std::size_t>(row - 1)] = version_;
  }

  std::array<std::array<std::uint8_t, kMaxColumns>, kRows> cells_{};
  int width_ = kMaxColumns;
  Cursor cursor_;
  std::uint64_t version_ = 0;
  std::array<std::uint64_t, kRows> row_versions_{};
  std::uint64_t lineage_;
  std::uint64_t clears_ = 0;
};

// What a host shows, kept up with the screen it is handed: a copy the first time, then only
// the rows written since.
inline void keep_up(std::optional<ScreenModel>& shown, const ScreenModel& screen) {
  if (shown) {
    shown->catch_up_with(screen);
  } else {
    shown = screen;
  }
}

}  // namespace kc
