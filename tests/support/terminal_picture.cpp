/*
 * Turns the bytes sent to a terminal into a grid of cells that tests can read back. apply() takes
 * them in order and hands escapes, control bytes and characters to handlers that share the cursor,
 * the colours in use and known_. Input not understood goes through unknown(), which throws in
 * strict mode and returns in lenient mode, so what follows such a call is lenient behaviour. The
 * cells lie row by row in one vector, so clears and scrolling work on plain ranges.
 */
#include "support/terminal_picture.h"

#include <algorithm>

#include "support/utf8.h"

namespace kc::test {
namespace {

constexpr char kEscape = '\x1B';
constexpr char kBell = '\a';

[[noreturn]] void refuse(const std::string& what) {
  throw std::runtime_error("terminal picture: " + what);
}

// The numbers of a control sequence, an empty one counting as 0; nullopt for anything but
// digits and semicolons.
std::optional<std::vector<int>> numbers_of(std::string_view parameters) {
  // Starting with one 0 means the list is never empty, so callers may read its first number
  // unchecked. "12;" gives 12 and 0: the digits make 1, then 1 * 10 + 2, and the semicolon opens a
  // new 0.
  std::vector<int> numbers{0};
  for (const char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// The full-width forms of the ASCII characters from ! to ~; every other character is counted as
// one column wide.
bool is_full_width(char32_t c) {
  return c >= 0xFF01 && c <= 0xFF5E;
}

}  // namespace

TerminalPicture::TerminalPicture(int lines, int columns, Options options)
    : lines_(lines),
      columns_(columns),
      options_(options),
      cells_(static_cast<std::size_t>(lines * columns)) {}

const TerminalPicture::Cell& TerminalPicture::cell(int y, int x) const {
  if (y < 0 || y >= lines_ || x < 0 || x >= columns_) refuse("no cell there");
  return cells_[static_cast<std::size_t>(y * columns_ + x)];
}

std::u32string TerminalPicture::row(int y, int x, int count) const {
  std::u32string text;
  for (int i = 0; i < count; ++i) text += at(y, x + i);
  return text;
}

std::string TerminalPicture::row_text(int y) const {
  std::string text;
  for (int x = 0; x < columns_; ++x) {
    if (at(y, x) != 0) append_utf8(text, at(y, x));
  }
  return text;
}

void TerminalPicture::unknown(const std::string& what) const {
  if (options_.strict) refuse(what);
}

void TerminalPicture::apply(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == kEscape) {
      i = escape(bytes, i + 1);
    } else if (c == kBell) {
      ++bells_;
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      // The cast above keeps bytes from 0x80 up, negative where char is signed, out of this
      // branch, so that they reach the UTF-8 decoding.
      control_byte(c);
      ++i;
    } else if (const std::optional<Utf8Character> character = utf8_character(bytes, i)) {
      text(character->code);
      i += character->length;
    } else {
      unknown("bad UTF-8");
      text(U'\uFFFD');
      ++i;
    }
  }
}

// Reads the escape sequence whose ESC stood just before `at`; returns where the next byte
// starts.
std::size_t TerminalPicture::escape(std::string_view bytes, std::size_t at) {
  if (at < bytes.size() && bytes[at] == '[') {
    std::size_t end = at + 1;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    // No part of a sequence is kept for the next apply(), so each call needs whole sequences;
    // lenient mode drops the rest of the bytes here.
    if (end >= bytes.size()) {
      unknown("unfinished control sequence");
      return bytes.size();
    }
    control_sequence(bytes.substr(at + 1, end - at - 1), bytes[end]);
    return end + 1;
  }
  unknown("escape without '['");
  if (at >= bytes.size()) return at;
  switch (bytes[at]) {
    case '_':
    case 'P':
    case ']': {
      // A string to the terminal, ended by ESC backslash (or, after ESC ], by the bell).
      for (std::size_t end = at + 1; end < bytes.size(); ++end) {
        if (bytes[at] == ']' && bytes[end] == kBell) return end + 1;
        if (bytes[end] == kEscape && end + 1 < bytes.size() && bytes[end + 1] == '\\') {
          return end + 2;
        }
      }
      return bytes.size();
    }
    case '(':
    case ')':
      return std::min(at + 2, bytes.size());  // a character set for G0 or G1
    default:
      return at + 1;  // such as ESC 7 or ESC =
  }
}

void TerminalPicture::control_byte(char c) {
  unknown("control byte " + std::to_string(static_cast<int>(c)));
  if (c == '\r') {
    x_ = 0;
    known_ = true;
  } else if (c == '\n') {
    line_feed();
  } else if (c == '\b') {
    // With the cursor past the last column x_ equals columns_, so it is first brought back onto
    // the row: with 80 columns, 80 becomes 79 and then 78.
    x_ = std::max(std::min(x_, columns_ - 1) - 1, 0);
    known_ = true;
  }
}

void TerminalPicture::control_sequence(std::string_view parameters, char final_byte) {
  const std::string sequence = "ESC [" + std::string(parameters) + final_byte;
  if (!parameters.empty() && parameters.front() == '?') {
    set_private_modes(parameters.substr(1), final_byte, sequence);
    return;
  }
  // Taken before the general parse, since numbers_of() turns down the blank that stands before the
  // q.
  if (final_byte == 'q' && parameters.size() >= 2 && parameters.back() == ' ') {
    const auto style = numbers_of(parameters.substr(0, parameters.size() - 1));
    if (!style) return unknown(sequence);
    cursor_style_ = style->front();
    return;
  }
  const std::optional<std::vector<int>> numbers = numbers_of(parameters);
  if (!numbers) return unknown(sequence);
  const std::vector<int>& n = *numbers;
  // A cursor waiting past the last column counts as standing on it. With 80 columns, y_ 1 and x_
  // 80 give 80 + 79 = 159, the last cell of that row, not the first of the next.
  const auto at_cursor = static_cast<std::size_t>(y_ * columns_ + std::min(x_, columns_ - 1));
  const auto line_start = static_cast<std::size_t>(y_ * columns_);
  switch (final_byte) {
    case 'H': {
      // Addresses count from 1, and an absent or zero number means 1: ESC [;5H gives y_ 0 and x_
      // 4. Lenient mode holds an address off the picture at its edge.
      const int row = std::max(n[0], 1);
      const int column = n.size() > 1 ? std::max(n[1], 1) : 1;
      if (n.size() > 2 || row > lines_ || column > columns_) unknown(sequence);
      y_ = std::min(row, lines_) - 1;
      x_ = std::min(column, columns_) - 1;
      known_ = true;
      ++moves_;
      return;
    }
    case 'J':  // 0 to the end of the screen, 1 from its start, 2 all of it
      if (n[0] == 0) return erase(at_cursor, cells_.size());
      if (n[0] == 1) return erase(0, at_cursor + 1);
      if (n[0] == 2) return erase(0, cells_.size());
      return unknown(sequence);
    case 'K':  // the same, for the cursor's line
      if (n[0] == 0) return erase(at_cursor, line_start + static_cast<std::size_t>(columns_));
      if (n[0] == 1) return erase(line_start, at_cursor + 1);
      if (n[0] == 2) return erase(line_start, line_start + static_cast<std::size_t>(columns_));
      return unknown(sequence);
    case 'm':
      return select_graphic_rendition(n);
    default:
      return unknown(sequence);
  }
}

void TerminalPicture::set_private_modes(std::string_view modes, char final_byte,
                                        const std::string& sequence) {
  // 25 shows or hides the cursor, 12 sets its blinking.
  const std::optional<std::vector<int>> numbers = numbers_of(modes);
  if (!numbers || (final_byte != 'h' && final_byte != 'l')) return unknown(sequence);
  for (const int mode : *numbers) {
    if (mode == 25) {
      cursor_visible_ = final_byte == 'h';
    } else if (mode != 12) {
      unknown(sequence);
    }
  }
}

void TerminalPicture::select_graphic_rendition(const std::vector<int>& numbers) {
  // The 38 and 48 forms step i over their own arguments: 38;5;4;41 sets foreground 4, then
  // background 1, without reading the 5 or the 4 as codes. A bare ESC [m arrives as a single 0 and
  // resets both colours.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int n = numbers[i];
    if (n == 0) {
      foreground_ = background_ = kDefaultColour;
    } else if (n >= 30 && n <= 37) {
      foreground_ = n - 30;
    } else if (n == 39) {
      foreground_ = kDefaultColour;
    } else if (n >= 40 && n <= 47) {
      background_ = n - 40;
    } else if (n == 49) {
      background_ = kDefaultColour;
    } else if ((n == 38 || n == 48) && i + 2 < numbers.size() && numbers[i + 1] == 5) {
      (n == 38 ? foreground_ : background_) = numbers[i + 2];  // an entry of the 256
      i += 2;
    } else if ((n == 38 || n == 48) && i + 4 < numbers.size() && numbers[i + 1] == 2) {
      (n == 38 ? foreground_ : background_) =
          rgb(numbers[i + 2], numbers[i + 3], numbers[i + 4]);  // the colour itself
      i += 4;
    } else {
      unknown("colour " + std::to_string(n));
    }
  }
}

void TerminalPicture::erase(std::size_t from, std::size_t to) {
  // Clearing changes neither the cursor nor known_, so a wrap left waiting still waits afterwards.
  Cell blank;
  if (options_.erases_in_colour) blank = Cell{U' ', foreground_, background_};
  std::fill(cells_.begin() + static_cast<std::ptrdiff_t>(from),
            cells_.begin() + static_cast<std::ptrdiff_t>(std::min(to, cells_.size())), blank);
}

void TerminalPicture::text(char32_t character) {
  const int width = is_full_width(character) ? 2 : 1;
  if (!known_) {
    if (options_.strict) refuse("text after the last column, where terminals differ");
    x_ = 0;  // the wrap the last column left waiting
    known_ = true;
    line_feed();
  }
  if (x_ + width > columns_) refuse("a wide character across the right edge");
  // Written over half of a full-width character, a terminal blanks its other half.
  Cell* const row = line(y_);
  // A glyph of 0 under the cursor is a second half, so the half to blank is on its left; below, a
  // 0 just after the new character has lost its first half.
  if (row[x_].glyph == 0 && x_ > 0) row[x_ - 1].glyph = U' ';
  const int end = x_ + width;
  if (end < columns_ && row[end].glyph == 0) row[end].glyph = U' ';
  row[x_] = Cell{character, foreground_, background_};
  if (width == 2) row[x_ + 1] = Cell{0, foreground_, background_};
  x_ += width;
  if (x_ < columns_) return;
  // x_ now equals columns_, which is no cell of this row, so the next character must not be stored
  // before the cursor is placed again or the wrap is made.
  known_ = false;
  if (!options_.scrolls_at_last_cell) return;  // the wrap waits for the next character
  x_ = 0;
  line_feed();
  // In strict mode the position stays unknown even after this wrap, so further text is refused
  // until a cursor address comes.
  known_ = !options_.strict;
}

void TerminalPicture::line_feed() {
  if (y_ < lines_ - 1) {
    ++y_;
  } else {
    scroll_up();
  }
}

void TerminalPicture::scroll_up() {
  // The ranges overlap, which std::move() allows because the destination starts before the source.
  // The new last row takes the default colours, whatever colours are in use.
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{});
}

}  // namespace kc::test
