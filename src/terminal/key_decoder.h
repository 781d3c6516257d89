#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc_key.h"
#include "terminal/key_strings.h"
#include "terminal/text_encoding.h"
#include "terminal/typed_text.h"

namespace kc {

// The PC key of a typed character: printable ASCII and the control codes as themselves, the
// erase character as Backspace, characters of the PC set's upper half as their byte.
std::optional<PcKey> decode_character(char32_t character);

// Turns the bytes a terminal sends into PC keys. The key strings of the terminal's description
// are matched longest first (one that begins a longer one waits for the rest, and is the key
// if nothing more comes); a sequence it does not list that starts ESC [ or ESC O is another
// spelling of a PC key (Home inside tmux, say), taken as that key, or a key with modifiers,
// which must not reach the game as ESC and letters (ESC leaves a page) and is dropped whole;
// the other bytes are characters in the terminal's encoding.
//
// A terminal sends a key's sequence at once, so an ESC (or the start of a sequence) at the end
// of what has come is held for a moment in case the rest follows, and then taken as typed:
// a lone ESC is ESC, and ESC followed by a letter is the two keys. The decoder has no clock:
// its caller says when bytes came and what time it is now, and wakes it at deadline_us().
class KeyDecoder {
 public:
  // How long the rest of a sequence may take to follow its start.
  static constexpr std::int64_t kEscapeDelayUs = 25'000;

  explicit KeyDecoder(std::vector<KeyString> strings = {},
                      TextEncoding encoding = TextEncoding::kUtf8);

  // Bytes that came from the terminal at `now_us`; the keys they complete go to `out`.
  void feed(std::string_view bytes, std::int64_t now_us, std::vector<PcKey>& out);
  // When what is held is to be taken as typed; nothing while nothing is held.
  std::optional<std::int64_t> deadline_us() const;
  // Takes what is held as typed if its moment has come by `now_us`.
  void time_passes(std::int64_t now_us, std::vector<PcKey>& out);

 private:
  // What the held bytes start with: a key of `length` bytes (nothing for one that is
  // dropped), and whether more bytes could still make them a longer one.
  struct Match {
    std::size_t length = 0;
    std::optional<PcKey> key;
    bool could_grow = false;
  };
  Match match() const;
  bool is_text(unsigned char byte) const;
  void type(unsigned char byte, std::vector<PcKey>& out);
  // Turns the held bytes into keys, as far as they can be told yet; all of them once the
  // delay has passed.
  void settle(bool delay_passed, std::vector<PcKey>& out);

  std::vector<KeyString> strings_;
  TypedText text_;
  std::string held_;             // the start of what may be a key's sequence
  std::int64_t held_at_us_ = 0;  // when its last byte came
};

}  // namespace kc
