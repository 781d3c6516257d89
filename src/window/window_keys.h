#pragma once
#include <SDL_keyboard.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/pc_key.h"

namespace kc {

// What a key pressed in the window means, apart from the characters it types (those come as
// text, see pc_keys_of_text).
struct WindowKey {
  enum class Kind {
    kNone,              // a key of no meaning here, or one whose character comes as text
    kPcKey,             // a PC key with no character of its own: `key`
    kToggleFullScreen,  // Alt+Enter, F11
    kQuit,              // Ctrl+C, as in the terminal
  };
  Kind kind = Kind::kNone;
  PcKey key{};
  bool operator==(const WindowKey&) const = default;
};

// The meaning of a key event: the keys a PC reports without a character (F1 to F10, the
// cursor keys, Home, End, Page Up and Down, Insert, Delete, Shift+Tab), the control keys
// (ESC, Enter, Backspace, Tab and Ctrl with a letter, as the terminal gives them), and the
// window's own keys. Letters, digits and every other character come through text input, so
// that a keyboard's layout and its composed characters (dead keys, an input method) count.
WindowKey window_key_of(SDL_Keycode key, std::uint16_t modifiers);

// The PC keys of text the window received: printable ASCII as itself, other characters as the
// byte of the PC set that shows them, those the PC set lacks left out.
void pc_keys_of_text(std::string_view utf8, std::vector<PcKey>& out);

}  // namespace kc
