#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace kc {

// One entry of the sound queue: a square-wave tone, or silence when the frequency is 0.
struct Tone {
  int frequency_hz = 0;
  std::int64_t duration_us = 0;
  bool operator==(const Tone&) const = default;
};

inline constexpr Tone kBeepTone{800, 220'000};
inline constexpr std::int64_t kNoteDurationUs = 436'000;
inline constexpr std::int64_t kNoteGapUs = 62'000;

// The pitch of a note letter A to G, 0 for anything else.
int note_frequency_hz(char letter);

struct ParsedTune {
  bool background = false;  // the text began with "MB"
  std::vector<char> notes;  // upper-case letters A to G in order
};

// Reads a tune text: an optional leading "MB" (background music), letters A to G as notes;
// blanks and anything else are skipped.
ParsedTune parse_tune(std::string_view text);

// The queue entries of a tune: for each note its tone and the short silence after it.
std::vector<Tone> tune_tones(const ParsedTune& tune);

}  // namespace kc
