#pragma once
#include <string>
#include <string_view>

#include "console/console.h"

namespace kc {

// The codes the game gives the function keys. Usually F1, F2 and F3 send 130, 131 and 132;
// while the word drill page is shown F1 acts as F3 does and F2 sends a code of its own, so
// that the page tells "on to the word round" and "back to the results" apart.
namespace page_code {
inline constexpr char kF1 = '\x82';           // 130
inline constexpr char kF2 = '\x83';           // 131
inline constexpr char kF3 = '\x84';           // 132
inline constexpr char kWordDrillF2 = '\x85';  // 133
}  // namespace page_code

// What a key means to the pages, rounds and questions of a level. Each screen decides what
// the key does there; a function key is named by the code it sent, not by the key pressed.
enum class PageKey {
  kOther,  // any key to type or to ignore: a character, a two-byte key, the space bar
  kEscape,
  kEnter,
  kF1,
  kF2,
  kF3,
  kWordDrillF2,
};

// The one place where a key, as a poll returns it, is read as one of the keys above.
PageKey page_key(std::string_view key);

// Whether a key, as a poll returns it, is the one character `c`; a two-byte key never is.
inline bool is_char(std::string_view key, char c) {
  return key.size() == 1 && key[0] == c;
}

// Whether a key answers a question with `letter`, an upper-case letter, typed in either case.
inline bool answers(std::string_view key, char letter) {
  return is_char(key, letter) || is_char(key, static_cast<char>(letter + ('a' - 'A')));
}

// ESC and the function-key codes: the keys that leave a page whatever it is doing.
inline bool leaves_page(PageKey key) {
  return key != PageKey::kOther && key != PageKey::kEnter;
}

// Gives F1 and F2 their usual codes back: the word drill page changes them while it is shown,
// and every page that can follow it sets them again.
inline void set_usual_page_keys(Console& console) {
  console.program_function_key(1, std::string(1, page_code::kF1));
  console.program_function_key(2, std::string(1, page_code::kF2));
}

}  // namespace kc
