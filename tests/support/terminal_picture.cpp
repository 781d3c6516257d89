/*
 * Replays terminal output onto a grid of cells that tests can read back. apply() cuts the bytes
 * into control sequences, bells and UTF-8 characters; control_sequence() moves the cursor, clears
 * or changes modes, and text() fills cells at the cursor. Both the clear and the text stamp cells
 * with the colours in force at that moment, so colours must come before what they paint. Cursor,
 * colours and cells carry over from one apply() to the next, but a sequence or character split
 * between two calls is refused.
 */
#include "support/terminal_picture.h"

#include <algorithm>
#include <cstddef>

namespace kc::test {
namespace {

constexpr char kEscape = '\x1B';
constexpr char kBell = '\a';

[[noreturn]] void refuse(const std::string& what) {
  throw std::runtime_error("terminal picture: " + what);
}

// The list starts with one 0 and each ';' adds another, so a left-out number reads as 0: "" gives
// {0}, "5;" gives {5, 0} and "12;40" gives {12, 40}. The result is never empty, which lets callers
// take the first number unchecked.
std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (const char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      refuse("parameter '" + std::string(parameters) + "'");
    }
  }
  return numbers;
}

// The full-width forms of the ASCII characters '!' to '~'; any other character counts as one cell
// wide.
bool is_full_width(char32_t c) {
  return c >= 0xFF01 && c <= 0xFF5E;
}

}  // namespace

TerminalPicture::TerminalPicture(int lines, int columns, bool scrolls_at_last_cell)
    : lines_(lines),
      columns_(columns),
      scrolls_at_last_cell_(scrolls_at_last_cell),
      cells_(static_cast<std::size_t>(lines * columns)) {}

// at(), in_game_colours() and row() all read through this check, so a position off the picture
// throws instead of reading a neighbouring row.
const TerminalPicture::Cell& TerminalPicture::cell(int y, int x) const {
  if (y < 0 || y >= lines_ || x < 0 || x >= columns_) refuse("no cell there");
  return cells_[static_cast<std::size_t>(y * columns_ + x)];
}

std::u32string TerminalPicture::row(int y, int x, int count) const {
  std::u32string text;
  for (int i = 0; i < count; ++i) text += at(y, x + i);
  return text;
}

void TerminalPicture::apply(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == kEscape) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') refuse("escape without '['");
      // Parameters run until the first byte from 0x40 to 0x7E, which ends the sequence and names
      // its function.
      std::size_t end = i + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end >= bytes.size()) refuse("unfinished control sequence");
      control_sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (c == kBell) {
      ++bells_;
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      refuse("control byte " + std::to_string(static_cast<int>(c)));
    } else {
      // One UTF-8 character.
      const auto lead = static_cast<unsigned char>(c);
      const int length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
      if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) refuse("bad UTF-8");
      // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
      // for four. Each following byte then adds six bits, so E2 96 88 becomes 0x2588.
      char32_t character = length == 1 ? lead : lead & (0x7F >> length);
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) refuse("bad UTF-8");
        character = (character << 6) | (next & 0x3F);
      }
      text(character);
      i += static_cast<std::size_t>(length);
    }
  }
}

void TerminalPicture::control_sequence(std::string_view parameters, char final_byte) {
  const std::string sequence = "ESC [" + std::string(parameters) + final_byte;
  if (!parameters.empty() && parameters.front() == '?') {
    // Private modes: 25 shows or hides the cursor, 12 sets its blinking.
    if (final_byte != 'h' && final_byte != 'l') refuse(sequence);
    // One sequence may set several modes; 12 is accepted without effect.
    for (const int mode : numbers_of(parameters.substr(1))) {
      if (mode == 25) {
        cursor_visible_ = final_byte == 'h';
      } else if (mode != 12) {
        refuse(sequence);
      }
    }
    return;
  }
  if (final_byte == 'q') {
    if (parameters.size() < 2 || parameters.back() != ' ') refuse(sequence);
    // The blank before 'q' belongs to the sequence, not to the number, so it is cut off first: "2
    // " gives style 2.
    cursor_style_ = numbers_of(parameters.substr(0, parameters.size() - 1)).front();
    return;
  }
  switch (final_byte) {
    case 'H': {
      const std::vector<int> at = numbers_of(parameters);
      // Addresses count from 1 and a missing or zero number means 1, so a bare ESC [H goes to cell
      // (0, 0).
      const int row = std::max(at[0], 1);
      const int column = at.size() > 1 ? std::max(at[1], 1) : 1;
      if (at.size() > 2 || row > lines_ || column > columns_) refuse(sequence);
      y_ = row - 1;
      x_ = column - 1;
      known_ = true;
      ++moves_;
      return;
    }
    case 'J':
      if (parameters != "2") refuse(sequence);
      // The cleared cells count as game colours only when both the grey and the black are in
      // force. The cursor stays where it was.
      std::fill(cells_.begin(), cells_.end(), Cell{U' ', foreground_grey_ && background_black_});
      return;
    case 'm':
      select_graphic_rendition(parameters);
      return;
    default:
      refuse(sequence);
  }
}

void TerminalPicture::select_graphic_rendition(std::string_view parameters) {
  for (const int n : numbers_of(parameters)) {
    switch (n) {
      case 0:
        foreground_grey_ = background_black_ = false;
        break;
      case 37:
        foreground_grey_ = true;
        break;
      case 39:
        foreground_grey_ = false;
        break;
      case 40:
        background_black_ = true;
        break;
      case 49:
        background_black_ = false;
        break;
      default:
        refuse("colour " + std::to_string(n));
    }
  }
}

void TerminalPicture::text(char32_t character) {
  if (!known_) refuse("text after the last column, where terminals differ");
  const int width = is_full_width(character) ? 2 : 1;
  if (x_ + width > columns_) refuse("a wide character across the right edge");
  const bool colours = foreground_grey_ && background_black_;
  // Written over half of a full-width character, a terminal blanks its other half.
  Cell* const line = &cells_[static_cast<std::size_t>(y_ * columns_)];
  // A 0 glyph marks the second half of a full-width character. With one in cells 4 and 5, writing
  // at 5 blanks cell 4 here, and writing a narrow character at 4 blanks cell 5 below.
  if (line[x_].glyph == 0 && x_ > 0) line[x_ - 1].glyph = U' ';
  const int end = x_ + width;
  if (end < columns_ && line[end].glyph == 0) line[end].glyph = U' ';
  line[x_] = Cell{character, colours};
  if (width == 2) line[x_ + 1] = Cell{0, colours};
  x_ += width;
  if (x_ < columns_) return;
  // The cursor now stands past the last column, so further text is refused until an 'H' sequence
  // places it again.
  known_ = false;
  if (scrolls_at_last_cell_ && y_ == lines_ - 1) scroll_up();
}

void TerminalPicture::scroll_up() {
  // Rows move towards the front, which std::move allows for overlapping ranges. The new bottom row
  // is blank in the terminal's own colours.
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{});
}

}  // namespace kc::test
