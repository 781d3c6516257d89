// The key decoder on whatever a terminal may send, read at one go or in pieces, with the
// escape delay passing between them or not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "terminal/key_decoder.h"

namespace {

using kc::KeyDecoder;
using kc::PcKey;

// Input bytes after the first: 0xFF is a pause as long as the escape delay, 0xFE the end of a
// read a millisecond before the next; every other byte is sent as itself.
constexpr std::uint8_t kPause = 0xFF;
constexpr std::uint8_t kReadEnds = 0xFE;

// A description's strings as terminals have them, some the start of others.
const std::vector<kc::KeyString> kStrings = {
    {"\x1BOP", PcKey::extended(59)},
    {"\x1B[11~", PcKey::extended(59)},
    {"\x1B[1", PcKey::extended(71)},
    {"\x1B"
     "A",
     PcKey::extended(72)},
    {"\x7F", PcKey::extended(83)},
    {"\x08", PcKey::character(8)},
    {"\x1B[G", std::nullopt},
};

void check_keys_are_pc_keys(const std::vector<PcKey>& keys) {
  // A key without a character code always carries a scan code.
  for (const PcKey& key : keys) KC_FUZZ_CHECK(!(key.code == 0 && key.scan == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kc::fuzz::FuzzInput in(data, size);
  // The first byte picks the encoding and whether the description's strings are known.
  const std::uint8_t choice = in.byte();
  const auto encoding = static_cast<kc::TextEncoding>(choice % 3);
  KeyDecoder decoder(choice & 4 ? kStrings : std::vector<kc::KeyString>{}, encoding);
  std::vector<PcKey> keys;
  std::size_t fed = 0;
  std::int64_t now = 0;
  std::string read;
  const auto end_read = [&](std::int64_t gap_us) {
    decoder.feed(read, now, keys);
    fed += read.size();
    read.clear();
    now += gap_us;
    decoder.time_passes(now, keys);
    // Whatever is held is to be settled after the delay from now at the latest.
    if (const auto due = decoder.deadline_us()) {
      KC_FUZZ_CHECK(*due > now - KeyDecoder::kEscapeDelayUs);
      KC_FUZZ_CHECK(*due <= now + KeyDecoder::kEscapeDelayUs);
    }
  };
  while (!in.empty()) {
    const std::uint8_t byte = in.byte();
    if (byte == kPause) {
      end_read(KeyDecoder::kEscapeDelayUs);
    } else if (byte == kReadEnds) {
      end_read(1'000);
    } else {
      read.push_back(static_cast<char>(byte));
    }
    // Nothing is ever made up: one byte gives at most one key.
    KC_FUZZ_CHECK(keys.size() <= fed);
  }
  end_read(KeyDecoder::kEscapeDelayUs);
  KC_FUZZ_CHECK(keys.size() <= fed);
  KC_FUZZ_CHECK(!decoder.deadline_us().has_value());
  check_keys_are_pc_keys(keys);

  // Whatever came before, the delay settles everything: a lone ESC then arrives as ESC, and a
  // letter after it as the letter.
  std::vector<PcKey> after;
  decoder.feed("\x1B", now, after);
  KC_FUZZ_CHECK(after.empty());
  now += KeyDecoder::kEscapeDelayUs;
  decoder.time_passes(now, after);
  decoder.feed("a", now, after);
  KC_FUZZ_CHECK(after.size() == 2);
  KC_FUZZ_CHECK(after[0] == PcKey::character(27));
  KC_FUZZ_CHECK(after[1] == PcKey::character('a'));
  return 0;
}
