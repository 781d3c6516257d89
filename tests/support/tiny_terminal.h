#pragma once
// Just enough of a terminal to see what a program's bytes leave on it: cursor addressing, the
// clear, the colours of each cell (of 8, 256 or direct) and the characters, in UTF-8. Anything else
// it is sent (cursor shapes, modes, the markers between a test's steps) it reads past and ignores,
// so a test can compare the picture, not the bytes that made it. Unlike TerminalPicture, which is
// strict about the terminal output's own bytes, it reads a whole session on a real terminal
// type, curses' set-up and ending included, and it knows terminals whose clear keeps their
// own background (no bce).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kc::test {

class TinyTerminal {
 public:
  // A cell's colour: the terminal's default; an entry of its palette, 0 to 255; or one given
  // as red, green and blue (direct colour), as rgb() makes it.
  static constexpr int kDefaultColour = -1;
  static constexpr int rgb(int red, int green, int blue) {
    return 1 << 24 | red << 16 | green << 8 | blue;
  }

  struct Cell {
    char32_t glyph = U' ';
    int foreground = kDefaultColour;
    int background = kDefaultColour;
  };

  // `erases_in_colour`: a clear leaves the background colour in use (bce), as most terminals
  // do; without it the cleared cells take the terminal's own background.
  TinyTerminal(int rows, int columns, bool erases_in_colour)
      : rows_(rows),
        columns_(columns),
        erases_in_colour_(erases_in_colour),
        cells_(static_cast<std::size_t>(rows * columns)) {}

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }

  const Cell& at(int y, int x) const { return cells_[static_cast<std::size_t>(y * columns_ + x)]; }
  // The characters of a row, as UTF-8.
  std::string row_text(int y) const {
    std::string text;
    for (int x = 0; x < columns_; ++x) append_utf8(text, at(y, x).glyph);
    return text;
  }

 private:
  static void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  // Reads one control sequence, control or character from `i`; returns where the next starts.
  std::size_t step(const std::string& b, std::size_t i) {
    const auto byte = static_cast<unsigned char>(b[i]);
    if (byte == 0x1B) return escape(b, i + 1);
    if (byte == '\r') {
      x_ = 0;
      return i + 1;
    }
    if (byte == '\n') {
      y_ = std::min(y_ + 1, rows_ - 1);
      return i + 1;
    }
    if (byte < 0x20) return i + 1;
    char32_t c = byte;
    std::size_t next = i + 1;
    int more = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (more > 0) c = byte & (0x3F >> more);
    for (; more > 0 && next < b.size(); --more, ++next) {
      c = (c << 6) | (static_cast<unsigned char>(b[next]) & 0x3F);
    }
    print(c);
    return next;
  }

  std::size_t escape(const std::string& b, std::size_t i) {
    if (i >= b.size()) return i;
    if (b[i] == '_') {  // a string to the program, ended by ESC backslash
      const std::size_t end = b.find("\x1B\\", i);
      return end == std::string::npos ? b.size() : end + 2;
    }
    if (b[i] == ']') {  // an operating system command, ended by BEL or ESC backslash
      const std::size_t end = b.find_first_of("\x07\x1B", i);
      if (end == std::string::npos) return b.size();
      return b[end] == '\x07' ? end + 1 : end + 2;
    }
    if (b[i] != '[') return i + 1;  // a two-byte sequence, such as ESC 7
    std::size_t j = i + 1;
    std::string parameters;
    while (j < b.size() && (b[j] < 0x40 || b[j] > 0x7E)) parameters.push_back(b[j++]);
    if (j >= b.size()) return j;
    control(b[j], parameters);
    return j + 1;
  }

  static std::vector<int> numbers(const std::string& parameters) {
    std::vector<int> out;
    int value = -1;
    for (char c : parameters) {
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
      } else if (c == ';') {
        out.push_back(value);
        value = -1;
      }
    }
    out.push_back(value);
    return out;
  }

  void control(char final, const std::string& parameters) {
    if (!parameters.empty() && (parameters[0] == '?' || parameters.back() == ' ')) return;
    const std::vector<int> n = numbers(parameters);
    if (final == 'H') {
      y_ = std::clamp((n[0] > 0 ? n[0] : 1) - 1, 0, rows_ - 1);
      x_ = std::clamp((n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1, 0, columns_ - 1);
    } else if (final == 'J' && n[0] <= 2 && n[0] != 1) {
      // 2 clears the whole screen, 0 (or none) from the cursor to its end.
      Cell blank;
      if (erases_in_colour_) blank.background = background_;
      const std::size_t from = n[0] == 2 ? 0 : static_cast<std::size_t>(y_ * columns_ + x_);
      for (std::size_t i = from; i < cells_.size(); ++i) cells_[i] = blank;
    } else if (final == 'm') {
      for (std::size_t k = 0; k < n.size(); ++k) {
        const int value = n[k];
        if (value <= 0) {
          foreground_ = background_ = kDefaultColour;
        } else if (value >= 30 && value <= 37) {
          foreground_ = value - 30;
        } else if (value == 39) {
          foreground_ = kDefaultColour;
        } else if (value >= 40 && value <= 47) {
          background_ = value - 40;
        } else if (value == 49) {
          background_ = kDefaultColour;
        } else if (value == 38 || value == 48) {
          // 38;5;n and 38;2;r;g;b: an entry of the 256, or the colour itself.
          int& colour = value == 38 ? foreground_ : background_;
          if (k + 2 < n.size() && n[k + 1] == 5) {
            colour = n[k + 2];
            k += 2;
          } else if (k + 4 < n.size() && n[k + 1] == 2) {
            colour = rgb(n[k + 2], n[k + 3], n[k + 4]);
            k += 4;
          }
        }
      }
    }
  }

  void print(char32_t c) {
    if (x_ >= columns_) {  // the wrap a character in the last column left waiting
      x_ = 0;
      y_ = std::min(y_ + 1, rows_ - 1);
    }
    cells_[static_cast<std::size_t>(y_ * columns_ + x_)] = {c, foreground_, background_};
    ++x_;
  }

  int rows_;
  int columns_;
  bool erases_in_colour_;
  std::vector<Cell> cells_;
  int y_ = 0;
  int x_ = 0;
  int foreground_ = kDefaultColour;
  int background_ = kDefaultColour;
};

}  // namespace kc::test
