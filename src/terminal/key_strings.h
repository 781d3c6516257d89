#pragma once
#include <optional>
#include <string>
#include <vector>

#include "console/pc_key.h"

namespace kc {

// What the terminal sends for one of its keys, as its description says, and the PC key it
// is; nothing for a key the PC keyboard lacks (F13, the keypad's centre), which is then known
// for what it is and dropped whole.
struct KeyString {
  std::string bytes;
  std::optional<PcKey> key;
  bool operator==(const KeyString&) const = default;
};

// The key strings of the terminal description curses has loaded, read once at the start: the
// function keys, the cursor and editing keys, the keypad's corners, Shift+Tab, the keypad's
// Enter, Backspace. Only strings that start with a control byte, as every key's does: one
// that starts with a letter would hold that letter back.
std::vector<KeyString> read_key_strings();

}  // namespace kc
