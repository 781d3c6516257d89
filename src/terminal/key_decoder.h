#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/pc_key.h"

namespace kc {

// One item as curses' get_wch reports it: a key code (KEY_UP, KEY_F(1)...) or a character.
struct CursesInput {
  bool is_key_code = false;
  std::uint32_t value = 0;

  static CursesInput key_code(int code) { return {true, static_cast<std::uint32_t>(code)}; }
  static CursesInput character(char32_t c) { return {false, static_cast<std::uint32_t>(c)}; }
};

// The PC key of a curses key code, or nothing for keys a PC keyboard has no code for.
std::optional<PcKey> decode_key_code(int key_code);
// The PC key of a typed character: printable ASCII and the control codes as themselves, the
// erase character as Backspace, characters of the PC set's upper half as their byte.
std::optional<PcKey> decode_character(char32_t character);

// Turns what curses reads into PC keys. Curses already waits a moment after ESC for the rest
// of a sequence it knows; what it hands over as ESC followed by '[' or 'O' is a sequence the
// terminal's description does not list: another spelling of a PC key (Home inside tmux, say),
// which is taken as that key, or a key with modifiers, which must not reach the game as ESC
// and letters (ESC leaves a page) and is dropped. The decoder has no clock: the caller says when
// the input read at one go has ended, and only then is a lone ESC (or an unfinished sequence) taken
// as typed.
class KeyDecoder {
 public:
  void feed(CursesInput input, std::vector<PcKey>& out);
  // Nothing more has arrived for now.
  void end_of_input(std::vector<PcKey>& out);

 private:
  enum class State { kGround, kEscape, kControlSequence, kSingleShift };
  void emit_held(std::vector<PcKey>& out);
  void ground(CursesInput input, std::vector<PcKey>& out);
  void finish_sequence(std::uint8_t final_byte, std::vector<PcKey>& out);

  State state_ = State::kGround;
  std::vector<PcKey> held_;  // ESC and what followed it, while it may be an unknown sequence
};

}  // namespace kc
