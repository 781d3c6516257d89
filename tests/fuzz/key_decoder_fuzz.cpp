// The key decoder on whatever curses may hand over, read at one go or in pieces.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "terminal/curses_api.h"
#include "terminal/key_decoder.h"

namespace {

using kc::CursesInput;
using kc::PcKey;

// Input bytes: 0xFF ends a read (nothing more has arrived for now), 0xFE and one byte is a
// curses key code, 0xFD and three bytes a character anywhere in Unicode and beyond; every
// other byte is a character as itself.
constexpr std::uint8_t kGap = 0xFF;
constexpr std::uint8_t kKeyCode = 0xFE;
constexpr std::uint8_t kWideCharacter = 0xFD;

CursesInput next_input(std::uint8_t first, kc::fuzz::FuzzInput& in) {
  if (first == kKeyCode)
    return CursesInput::key_code(KEY_MIN + in.byte() * 2 % (KEY_MAX - KEY_MIN));
  if (first == kWideCharacter) {
    const std::uint32_t value = in.byte() | in.byte() << 8 | in.byte() << 16;
    return CursesInput::character(static_cast<char32_t>(value));
  }
  return CursesInput::character(first);
}

void check_keys_are_pc_keys(const std::vector<PcKey>& keys) {
  // A key without a character code always carries a scan code.
  for (const PcKey& key : keys) KC_FUZZ_CHECK(!(key.code == 0 && key.scan == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kc::fuzz::FuzzInput in(data, size);
  kc::KeyDecoder decoder;
  std::vector<PcKey> keys;
  std::size_t fed = 0;
  while (!in.empty()) {
    const std::uint8_t first = in.byte();
    if (first == kGap) {
      decoder.end_of_input(keys);
    } else {
      decoder.feed(next_input(first, in), keys);
      ++fed;
    }
    // Nothing is ever made up: one input gives at most one key.
    KC_FUZZ_CHECK(keys.size() <= fed);
  }
  decoder.end_of_input(keys);
  KC_FUZZ_CHECK(keys.size() <= fed);
  check_keys_are_pc_keys(keys);

  // Whatever came before, the end of a read settles everything: a lone ESC then arrives as
  // ESC, and a letter after it as the letter.
  std::vector<PcKey> after;
  decoder.feed(CursesInput::character(27), after);
  KC_FUZZ_CHECK(after.empty());
  decoder.end_of_input(after);
  decoder.feed(CursesInput::character('a'), after);
  decoder.end_of_input(after);
  KC_FUZZ_CHECK(after.size() == 2);
  KC_FUZZ_CHECK(after[0] == PcKey::character(27));
  KC_FUZZ_CHECK(after[1] == PcKey::character('a'));
  return 0;
}
