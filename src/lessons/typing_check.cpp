#include "lessons/typing_check.h"

#include <string>

#include "game/layout.h"

namespace kc {
namespace {

void show_error(Console& c, char expected) {
  c.beep();
  c.locate(kTypingErrorRow, 1);
  c.hide_cursor();
  c.print("You made an error with your last keystroke.  ");
  if (expected == ' ') {
    c.print_line("Please press the space bar.");
  } else {
    c.print_line("Please press the correct key `" + std::string(1, expected) + "'.");
  }
}

void place_echo_cursor(Console& c, int column) {
  c.locate(kTypingEchoRow, column);
  c.show_cursor();
}

}  // namespace

TypingOutcome typing_check(Console& c, std::string_view text) {
  const int length = static_cast<int>(text.size());
  int p = 1;
  bool error_shown = false;
  place_echo_cursor(c, 1);
  for (;;) {
    if (p > length) {
      c.locate(kTypingEchoRow, 1);
      c.hide_cursor();
      c.print_line(kBlankRow);
      return kTypingCompleted;
    }
    const std::string key = c.wait_key();
    if (const PageKey page = page_key(key); leaves_page(page)) return page;

    // The key goes through the console's own print, so a control key does what it does on
    // the screen (Enter starts a new row, a bell rings); no text holds one, so it is wrong.
    c.locate(kTypingEchoRow, p);
    c.print(key);
    if (error_shown) {
      // The message goes before the new key is judged, so a wrong key writes it afresh.
      c.print_line_at(kTypingErrorRow, 1, kBlankRow);
      error_shown = false;
    }
    const char expected = text[static_cast<std::size_t>(p - 1)];
    if (is_char(key, expected)) {
      ++p;
      place_echo_cursor(c, p);
      continue;
    }
    show_error(c, expected);
    error_shown = true;
    // The cursor rests on the wrong key, which the next key overwrites.
    place_echo_cursor(c, p);
  }
}

}  // namespace kc
