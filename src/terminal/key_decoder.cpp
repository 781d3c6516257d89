#include "terminal/key_decoder.h"

#include <utility>

#include "console/cp437.h"
#include "terminal/key_sequences.h"

namespace kc {
namespace {

constexpr char32_t kDelete = 127;
constexpr unsigned char kEscapeByte = 27;
// Longer than any key's sequence: bytes that go on looking like one past this (a flood of
// parameters) are not held back any longer.
constexpr std::size_t kLongestSequence = 32;

bool is_final_byte(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}

// A control sequence (ESC [) or single shift (ESC O) at the start of `held`, the grammar the
// other spellings of the keys share: its length once its final byte has come, or whether it
// may still be one.
struct Sequence {
  std::size_t length = 0;
  bool under_way = false;
};

Sequence sequence_at_start(std::string_view held) {
  if (held.empty() || static_cast<unsigned char>(held[0]) != kEscapeByte) return {};
  if (held.size() == 1) return {0, true};
  if (held[1] == 'O') {
    if (held.size() == 2) return {0, true};
    return is_final_byte(static_cast<unsigned char>(held[2])) ? Sequence{3, false} : Sequence{};
  }
  if (held[1] != '[') return {};
  for (std::size_t i = 2; i < held.size(); ++i) {
    const auto c = static_cast<unsigned char>(held[i]);
    // Parameters and intermediates (0x20 to 0x3F) go on, and so does the second '[' of the
    // Linux console's function keys; a final byte ends the sequence.
    if ((c >= 0x20 && c <= 0x3F) || (c == '[' && i == 2)) continue;
    return is_final_byte(c) ? Sequence{i + 1, false} : Sequence{};
  }
  return {0, true};
}

}  // namespace

std::optional<PcKey> decode_character(char32_t character) {
  // Most terminals send DEL for the Backspace key.
  if (character == kDelete) return PcKey::character(code::kBackspace);
  // NUL (Ctrl+Space) has no single code on a PC.
  if (character == 0) return std::nullopt;
  if (character < 0x80) return PcKey::character(static_cast<std::uint8_t>(character));
  if (auto byte = cp437_from_unicode(character)) return PcKey::character(*byte);
  return std::nullopt;
}

KeyDecoder::KeyDecoder(std::vector<KeyString> strings, TextEncoding encoding)
    : strings_(std::move(strings)), text_(encoding) {}

bool KeyDecoder::is_text(unsigned char byte) const {
  // The rest of a character under way, whatever it is, but for a control, which cuts it off.
  if (text_.within_character() && byte >= 0x20 && byte != 0x7F) return true;
  if (byte == kEscapeByte) return false;
  for (const KeyString& s : strings_) {
    if (static_cast<unsigned char>(s.bytes.front()) == byte) return false;
  }
  return true;
}

void KeyDecoder::type(unsigned char byte, std::vector<PcKey>& out) {
  if (const auto character = text_.feed(byte)) {
    if (const auto key = decode_character(*character)) out.push_back(*key);
  }
}

KeyDecoder::Match KeyDecoder::match() const {
  Match m;
  const std::string_view held = held_;
  for (const KeyString& s : strings_) {
    if (held.size() < s.bytes.size()) {
      if (std::string_view(s.bytes).starts_with(held)) m.could_grow = true;
    } else if (held.starts_with(s.bytes) && s.bytes.size() > m.length) {
      m.length = s.bytes.size();
      m.key = s.key;
    }
  }
  // The description names the terminal's keys: the other spellings are only for what it
  // does not list.
  if (m.length > 0) return m;
  const Sequence sequence = sequence_at_start(held);
  if (sequence.under_way) m.could_grow = true;
  if (sequence.length > 0) {
    m.length = sequence.length;
    m.key = pc_key_of_sequence(held[1], held.substr(2, sequence.length - 2));
  }
  return m;
}

void KeyDecoder::settle(bool delay_passed, std::vector<PcKey>& out) {
  while (!held_.empty()) {
    const Match m = match();
    if (m.could_grow && !delay_passed) return;
    std::size_t used = m.length;
    if (used > 0) {
      // A sequence of no PC key is dropped whole: its letters must not reach the game.
      if (m.key) out.push_back(*m.key);
    } else {
      // No key starts here: the first byte is typed as itself, and the bytes after it that
      // start no sequence are text too.
      text_.abandon();
      type(static_cast<unsigned char>(held_[0]), out);
      used = 1;
      while (used < held_.size() && is_text(static_cast<unsigned char>(held_[used]))) {
        type(static_cast<unsigned char>(held_[used]), out);
        ++used;
      }
    }
    held_.erase(0, used);
  }
}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_us, std::vector<PcKey>& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (held_.empty() && is_text(byte)) {
      type(byte, out);
      continue;
    }
    if (held_.empty()) text_.abandon();  // a character cut off by a sequence is dropped
    held_.push_back(c);
    settle(held_.size() > kLongestSequence, out);
  }
  if (!held_.empty()) held_at_us_ = now_us;
}

std::optional<std::int64_t> KeyDecoder::deadline_us() const {
  if (held_.empty()) return std::nullopt;
  return held_at_us_ + kEscapeDelayUs;
}

void KeyDecoder::time_passes(std::int64_t now_us, std::vector<PcKey>& out) {
  if (!held_.empty() && now_us >= held_at_us_ + kEscapeDelayUs) settle(true, out);
}

}  // namespace kc
