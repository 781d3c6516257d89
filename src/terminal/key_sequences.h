#pragma once
#include <optional>
#include <string_view>

#include "console/pc_key.h"

namespace kc {

// The PC key of an escape sequence that terminals send in one of their other spellings: the
// ones the terminal's description lists are matched as such (key_strings.h), but a terminal
// inside tmux or screen, another emulator under the same TERM, or a keypad in application
// mode sends its own. `introducer` is '[' (ESC [, a control sequence) or 'O' (ESC O, a
// single shift); `body` is what follows, up to and including the final byte. Nothing for a
// sequence of no PC key (or of a key with Ctrl, Alt or Shift, which the game has no use for).
std::optional<PcKey> pc_key_of_sequence(char introducer, std::string_view body);

}  // namespace kc
