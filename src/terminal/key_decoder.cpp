#include "terminal/key_decoder.h"

#include "console/cp437.h"
#include "terminal/curses_api.h"
#include "terminal/key_sequences.h"

namespace kc {
namespace {

struct KeyCodeEntry {
  int key_code;
  std::uint8_t scan;
};

// Curses key codes and the PC scan codes of the same keys. The keypad's corner keys (A1, A3,
// C1, C3) are its Home, PgUp, End and PgDn.
const KeyCodeEntry kKeyCodes[] = {
    {KEY_F(1), scan::function_key(1)},
    {KEY_F(2), scan::function_key(2)},
    {KEY_F(3), scan::function_key(3)},
    {KEY_F(4), scan::function_key(4)},
    {KEY_F(5), scan::function_key(5)},
    {KEY_F(6), scan::function_key(6)},
    {KEY_F(7), scan::function_key(7)},
    {KEY_F(8), scan::function_key(8)},
    {KEY_F(9), scan::function_key(9)},
    {KEY_F(10), scan::function_key(10)},
    {KEY_F(11), scan::kF11},
    {KEY_F(12), scan::kF12},
    {KEY_UP, scan::kUp},
    {KEY_DOWN, scan::kDown},
    {KEY_LEFT, scan::kLeft},
    {KEY_RIGHT, scan::kRight},
    {KEY_HOME, scan::kHome},
    {KEY_END, scan::kEnd},
    {KEY_PPAGE, scan::kPageUp},
    {KEY_NPAGE, scan::kPageDown},
    {KEY_IC, scan::kInsert},
    {KEY_DC, scan::kDelete},
    {KEY_A1, scan::kHome},
    {KEY_A3, scan::kPageUp},
    {KEY_C1, scan::kEnd},
    {KEY_C3, scan::kPageDown},
    {KEY_BTAB, scan::kShiftTab},
    // The VT220's Find and Select keys stand where a PC has Home and End.
    {KEY_FIND, scan::kHome},
    {KEY_SELECT, scan::kEnd},
};

constexpr char32_t kDelete = 127;

}  // namespace

std::optional<PcKey> decode_key_code(int key_code) {
  if (key_code == KEY_BACKSPACE) return PcKey::character(code::kBackspace);
  if (key_code == KEY_ENTER) return PcKey::character(code::kEnter);
  for (const KeyCodeEntry& entry : kKeyCodes) {
    if (entry.key_code == key_code) return PcKey::extended(entry.scan);
  }
  return std::nullopt;
}

std::optional<PcKey> decode_character(char32_t character) {
  // Most terminals send DEL for the Backspace key.
  if (character == kDelete) return PcKey::character(code::kBackspace);
  // NUL (Ctrl+Space) has no single code on a PC.
  if (character == 0) return std::nullopt;
  if (character < 0x80) return PcKey::character(static_cast<std::uint8_t>(character));
  if (auto byte = cp437_from_unicode(character)) return PcKey::character(*byte);
  return std::nullopt;
}

void KeyDecoder::ground(CursesInput input, std::vector<PcKey>& out) {
  if (!input.is_key_code && input.value == static_cast<char32_t>(code::kEscape)) {
    state_ = State::kEscape;
    held_.assign(1, PcKey::character(code::kEscape));
    return;
  }
  const std::optional<PcKey> key = input.is_key_code
                                       ? decode_key_code(static_cast<int>(input.value))
                                       : decode_character(static_cast<char32_t>(input.value));
  if (key) out.push_back(*key);
}

void KeyDecoder::emit_held(std::vector<PcKey>& out) {
  out.insert(out.end(), held_.begin(), held_.end());
  held_.clear();
  state_ = State::kGround;
}

void KeyDecoder::finish_sequence(std::uint8_t final_byte, std::vector<PcKey>& out) {
  std::string body;
  for (std::size_t i = 2; i < held_.size(); ++i) body.push_back(static_cast<char>(held_[i].code));
  body.push_back(static_cast<char>(final_byte));
  const char introducer = static_cast<char>(held_[1].code);
  held_.clear();
  state_ = State::kGround;
  // A sequence of no PC key is dropped whole: its letters must not reach the game as typed.
  if (const auto key = pc_key_of_sequence(introducer, body)) out.push_back(*key);
}

void KeyDecoder::feed(CursesInput input, std::vector<PcKey>& out) {
  const bool is_char = !input.is_key_code;
  const std::uint32_t c = input.value;
  switch (state_) {
    case State::kGround:
      ground(input, out);
      return;
    case State::kEscape:
      if (is_char && (c == '[' || c == 'O')) {
        state_ = c == '[' ? State::kControlSequence : State::kSingleShift;
        held_.push_back(PcKey::character(static_cast<std::uint8_t>(c)));
        return;
      }
      emit_held(out);  // a plain ESC, then whatever came next
      ground(input, out);
      return;
    case State::kControlSequence: {
      // Parameters and intermediates (0x20 to 0x3F) go on, and so does the second '[' of the
      // Linux console's function keys; a final byte (0x40 to 0x7E) ends the sequence.
      const bool linux_function_key = c == '[' && held_.size() == 2;
      if (is_char && ((c >= 0x20 && c <= 0x3F) || linux_function_key)) {
        held_.push_back(PcKey::character(static_cast<std::uint8_t>(c)));
        return;
      }
      if (is_char && c >= 0x40 && c <= 0x7E) {
        finish_sequence(static_cast<std::uint8_t>(c), out);
        return;
      }
      emit_held(out);  // not a sequence after all: everything as typed
      ground(input, out);
      return;
    }
    case State::kSingleShift:
      if (is_char && c >= 0x40 && c <= 0x7E) {
        finish_sequence(static_cast<std::uint8_t>(c), out);
        return;
      }
      emit_held(out);
      ground(input, out);
      return;
  }
}

void KeyDecoder::end_of_input(std::vector<PcKey>& out) {
  if (state_ != State::kGround) emit_held(out);
}

}  // namespace kc
