#include "terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <utility>

#include "terminal/ascii_stand_in.h"
#include "terminal/curses_api.h"

namespace kc {
namespace {

// A terminal that takes no output for this long is taken to be gone.
constexpr int kWaitForRoomMs = 5'000;
constexpr const char* kAnsiCursorAddress = "\x1B[%i%p1%d;%p2%dH";

constexpr int kIntDigits = 10;

// The digits of a number of at least 0 at `at`; returns the end.
char* put_number(char* at, int value) {
  char digits[kIntDigits];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) *at++ = digits[--n];
  return at;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// In the locale's own character set; a character it lacks shows as its ASCII stand-in.
void append_in_locale(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
    return;
  }
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(c), &state);
  if (n == static_cast<std::size_t>(-1)) {
    out.push_back(ascii_stand_in(c));
  } else {
    out.append(bytes, n);
  }
}

// Latin-1's byte where it has the character (its letters and signs from 160 on), else the
// character's ASCII stand-in.
void append_latin1(std::string& out, char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
    out.push_back(static_cast<char>(c));
  } else {
    out.push_back(ascii_stand_in(c));
  }
}

}  // namespace

TerminalOutput::TerminalOutput(TerminalCaps caps, TextEncoding encoding, UsersColours users)
    : caps_(std::move(caps)),
      cursor_(kc::cursor_sequences(caps_)),
      encoding_(encoding),
      take_colours_(pc_colours(users)),
      give_back_(users_colours_back(users, caps_.name)) {
  ansi_cursor_address_ = caps_.cursor_address == kAnsiCursorAddress;
  // The default colours are the PC's now: exactly its grey and black, which a palette of 256
  // would only come near.
  if (users.has_both_defaults()) caps_.grey_on_black = caps_.default_colours;
  marks_cursor_cell_ = caps_.name.starts_with("rxvt") && users.cursor.empty() &&
                       !caps_.reverse.empty() && !caps_.underline.empty() && !caps_.plain.empty();
  buffer_.reserve(4096);
}

void TerminalOutput::set_size(int lines, int columns) {
  if (lines == lines_ && columns == columns_) return;
  lines_ = lines;
  columns_ = columns;
  y_ = x_ = -1;
}

void TerminalOutput::use_colours(Colours colours) {
  if (colours == colours_) return;
  buffer_ += colours == Colours::kGame ? caps_.grey_on_black : caps_.default_colours;
  colours_ = colours;
}

void TerminalOutput::clear_screen() {
  // The blank cells take the colours in use, on terminals that erase with the background:
  // the whole terminal is then the PC's black, not only the screen in its middle.
  use_colours(Colours::kGame);
  buffer_ += caps_.clear;
  y_ = x_ = 0;
}

void TerminalOutput::paint_black(int y, int x, int count) {
  if (count <= 0) return;
  move_to(y, x);
  // Without the eat-newline glitch, the bottom-right cell would scroll the terminal.
  if (!caps_.moves_after_last_column && y == lines_ - 1 && x + count >= columns_) {
    count = columns_ - 1 - x;
  }
  use_colours(Colours::kGame);
  buffer_.append(static_cast<std::size_t>(std::max(count, 0)), ' ');
  x_ += count;
  if (x_ >= columns_) y_ = x_ = -1;
}

void TerminalOutput::append_cursor_address(int y, int x) {
  if (ansi_cursor_address_) {
    // Made on the stack and appended once: a frame of a round is mostly these.
    char text[2 + kIntDigits + 1 + kIntDigits + 1];
    char* end = text;
    *end++ = '\x1B';
    *end++ = '[';
    end = put_number(end, y + 1);
    *end++ = ';';
    end = put_number(end, x + 1);
    *end++ = 'H';
    buffer_.append(text, static_cast<std::size_t>(end - text));
    return;
  }
  const char* text = tiparm(caps_.cursor_address.c_str(), y, x);
  if (text != nullptr) buffer_ += without_padding(text);
}

void TerminalOutput::move_to(int y, int x) {
  if (y == y_ && x == x_) return;
  append_cursor_address(y, x);
  y_ = y;
  x_ = x;
}

void TerminalOutput::put(char32_t glyph) {
  // Without the eat-newline glitch, the bottom-right cell would scroll the terminal.
  if (!caps_.moves_after_last_column && y_ == lines_ - 1 && x_ + 1 >= columns_) return;
  use_colours(Colours::kGame);
  switch (encoding_) {
    case TextEncoding::kUtf8:
      append_utf8(buffer_, glyph);
      break;
    case TextEncoding::kLatin1:
      append_latin1(buffer_, glyph);
      break;
    case TextEncoding::kLocale:
      append_in_locale(buffer_, glyph);
      break;
  }
  ++x_;
  // In the last column the cursor waits to wrap, which terminals handle each their own way.
  if (x_ >= columns_) y_ = x_ = -1;
}

void TerminalOutput::put_marked(char32_t glyph, CursorLook look) {
  use_colours(Colours::kGame);
  buffer_ += look == CursorLook::kBlock ? caps_.reverse : caps_.underline;
  put(glyph);
  // Off again with everything else, the colours included, which the next cell sets anew.
  buffer_ += caps_.plain;
  colours_ = Colours::kUnknown;
}

void TerminalOutput::put_cells(const std::vector<CellChange>& cells, int top, int left) {
  for (const CellChange& cell : cells) {
    move_to(top + cell.row, left + cell.column);
    put(cell.glyph);
  }
}

void TerminalOutput::put_text(const std::string& text) {
  use_colours(Colours::kGame);
  buffer_ += text;
  y_ = x_ = -1;  // the caller lays the text out; the next move is made in full
}

void TerminalOutput::set_cursor(CursorLook look) {
  if (look == look_) return;
  switch (look) {
    case CursorLook::kHidden:
      buffer_ += cursor_.hidden;
      break;
    case CursorLook::kThin:
      buffer_ += cursor_.thin;
      break;
    case CursorLook::kBlock:
      buffer_ += cursor_.block;
      break;
    case CursorLook::kUnknown:
      break;
  }
  look_ = look;
}

void TerminalOutput::ring_bell() {
  buffer_ += caps_.bell;
}

void TerminalOutput::forget_cursor() {
  y_ = x_ = -1;
  look_ = CursorLook::kUnknown;
  colours_ = Colours::kUnknown;
}

void TerminalOutput::take_colours() {
  buffer_ += take_colours_;
}

void TerminalOutput::restore_cursor() {
  buffer_ += cursor_.restore;
  look_ = CursorLook::kUnknown;
  use_colours(Colours::kTerminal);
  buffer_ += give_back_;
}

std::string TerminalOutput::restore_sequence() const {
  return cursor_.restore + caps_.default_colours + give_back_;
}

std::string TerminalOutput::rescue_sequence() const {
  return restore_sequence() + caps_.exit_keypad + caps_.exit_alternate_screen;
}

bool TerminalOutput::flush(int fd) {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = write(fd, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Another program on the same terminal may have made it non-blocking: wait for room.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd room{fd, POLLOUT, 0};
      if (poll(&room, 1, kWaitForRoomMs) > 0) continue;
    }
    if (n <= 0) {
      buffer_.clear();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  bytes_written_ += done;
  buffer_.clear();
  return true;
}

}  // namespace kc
