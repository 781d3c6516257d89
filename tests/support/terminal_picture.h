#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kc::test {

// What a terminal shows after the bytes it was sent: a small interpreter of the sequences the
// game's output uses with an ANSI description (cursor address, clear, the two colour pairs,
// cursor visibility and shape, the bell) and of UTF-8 text, applied to a picture of `lines`
// x `columns` cells. Tests compare the picture with the screen instead of pinning bytes, so
// that any way of drawing that shows the right cells passes and any other fails.
//
// It is strict where terminals differ or a test would miss a fault: a sequence it does not
// know, text sent while the cursor stands nowhere known (after the last column, where each
// terminal wraps its own way) or a broken UTF-8 sequence throws std::runtime_error.
class TerminalPicture {
 public:
  // `scrolls_at_last_cell`: a terminal without the eat-newline glitch, which scrolls the whole
  // screen up a line once a character is written in its bottom-right cell.
  TerminalPicture(int lines, int columns, bool scrolls_at_last_cell = false);

  void apply(std::string_view bytes);

  // The character in a cell, counted from 0; a full-width character fills its first cell and
  // leaves 0 in the second.
  char32_t at(int y, int x) const { return cell(y, x).glyph; }
  // Whether the cell was written in light grey on black (the game's colours), rather than the
  // terminal's own.
  bool in_game_colours(int y, int x) const { return cell(y, x).game_colours; }
  // `count` cells of a row from column `x`.
  std::u32string row(int y, int x, int count) const;

  int cursor_y() const { return y_; }
  int cursor_x() const { return x_; }
  bool cursor_visible() const { return cursor_visible_; }
  // The last cursor style chosen with ESC [ n SP q, -1 before any.
  int cursor_style() const { return cursor_style_; }
  // How many cursor addresses and bells it was sent.
  int moves() const { return moves_; }
  int bells() const { return bells_; }

 private:
  struct Cell {
    char32_t glyph = U' ';
    bool game_colours = false;
  };
  const Cell& cell(int y, int x) const;
  void control_sequence(std::string_view parameters, char final_byte);
  void select_graphic_rendition(std::string_view parameters);
  void text(char32_t character);
  void scroll_up();

  int lines_;
  int columns_;
  bool scrolls_at_last_cell_;
  std::vector<Cell> cells_;
  int y_ = 0;
  int x_ = 0;
  bool known_ = true;  // false once the cursor waits past the last column
  bool foreground_grey_ = false;
  bool background_black_ = false;
  bool cursor_visible_ = true;
  int cursor_style_ = -1;
  int moves_ = 0;
  int bells_ = 0;
};

}  // namespace kc::test
