#pragma once
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kc::test {

// What a terminal shows after the bytes it was sent: an interpreter of the ANSI sequences
// terminal programs use (cursor address, clears of the screen and of a line, colours of 8,
// 256 or direct, cursor visibility and shape, the bell) and of UTF-8 text, applied to a picture of
// `lines` x `columns` cells. Tests compare the picture with the screen instead of pinning
// bytes, so that any way of drawing that shows the right cells passes and any other fails.
//
// Strict (the default), for the terminal output's own bytes, where terminals differ or a test
// would miss a fault: a sequence it does not know, a control byte other than the bell, text
// sent while the cursor stands nowhere known (after the last column, where each terminal
// wraps its own way) or broken UTF-8 throws std::runtime_error. Lenient, for a whole session
// on a real terminal type, curses' set-up and ending included: it reads past what it does not
// know (modes, character sets, strings to the terminal, the markers between a test's steps),
// follows carriage returns, line feeds and backspaces, and wraps at the last column as
// terminals with the eat-newline glitch do.
class TerminalPicture {
 public:
  // A cell's colour: the terminal's default; an entry of its palette, 0 to 255; or one given
  // as red, green and blue (direct colour), as rgb() makes it.
  static constexpr int kDefaultColour = -1;
  static constexpr int rgb(int red, int green, int blue) {
    return 1 << 24 | red << 16 | green << 8 | blue;
  }

  struct Options {
    bool strict = true;
    // A terminal without the eat-newline glitch, which wraps as soon as a character is
    // written in the last column: in the bottom-right cell that scrolls the whole screen.
    bool scrolls_at_last_cell = false;
    // A clear leaves the colours in use (bce), as most terminals do; without it the cleared
    // cells take the terminal's own.
    bool erases_in_colour = true;
  };

  TerminalPicture(int lines, int columns) : TerminalPicture(lines, columns, Options{}) {}
  TerminalPicture(int lines, int columns, Options options);

  void apply(std::string_view bytes);

  // The character in a cell, counted from 0; a full-width character fills its first cell and
  // leaves 0 in the second.
  char32_t at(int y, int x) const { return cell(y, x).glyph; }
  // A cell's colours.
  int foreground(int y, int x) const { return cell(y, x).foreground; }
  int background(int y, int x) const { return cell(y, x).background; }
  // Whether the cell was written or cleared in light grey on black (the game's colours),
  // rather than the terminal's own.
  bool in_game_colours(int y, int x) const {
    return foreground(y, x) == 7 && background(y, x) == 0;
  }
  // `count` cells of a row from column `x`.
  std::u32string row(int y, int x, int count) const;
  // A whole row as UTF-8, each character once.
  std::string row_text(int y) const;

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
    int foreground = kDefaultColour;
    int background = kDefaultColour;
  };
  const Cell& cell(int y, int x) const;
  Cell* line(int y) { return &cells_[static_cast<std::size_t>(y * columns_)]; }
  std::size_t escape(std::string_view bytes, std::size_t at);
  void control_byte(char c);
  void control_sequence(std::string_view parameters, char final_byte);
  void set_private_modes(std::string_view modes, char final_byte, const std::string& sequence);
  void select_graphic_rendition(const std::vector<int>& numbers);
  void erase(std::size_t from, std::size_t to);
  void unknown(const std::string& what) const;
  void text(char32_t character);
  void line_feed();
  void scroll_up();

  int lines_;
  int columns_;
  Options options_;
  std::vector<Cell> cells_;
  int y_ = 0;
  int x_ = 0;
  bool known_ = true;  // false once the cursor waits past the last column
  int foreground_ = kDefaultColour;
  int background_ = kDefaultColour;
  bool cursor_visible_ = true;
  int cursor_style_ = -1;
  int moves_ = 0;
  int bells_ = 0;
};

}  // namespace kc::test
