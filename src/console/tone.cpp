/*
 * Turns a tune text into queue entries: parse_tune() keeps the letters that note_frequency_hz()
 * gives a pitch, and tune_tones() makes two entries of each.
 */
#include "console/tone.h"

#include <cctype>

namespace kc {

int note_frequency_hz(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'C':
      return 1047;
    case 'D':
      return 1175;
    case 'E':
      return 1319;
    case 'F':
      return 1397;
    case 'G':
      return 1568;
    case 'A':
      return 1760;
    case 'B':
      return 1976;
    default:
      return 0;
  }
}

ParsedTune parse_tune(std::string_view text) {
  ParsedTune tune;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i + 1 < text.size() && std::toupper(static_cast<unsigned char>(text[i])) == 'M' &&
      std::toupper(static_cast<unsigned char>(text[i + 1])) == 'B') {
    tune.background = true;
    // Skipping both letters keeps the B from being read as a note: "mb cx" gives background music
    // and the single note C.
    i += 2;
  }
  for (; i < text.size(); ++i) {
    if (note_frequency_hz(text[i]) != 0) {
      tune.notes.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))));
    }
  }
  return tune;
}

std::vector<Tone> tune_tones(const ParsedTune& tune) {
  std::vector<Tone> tones;
  for (char note : tune.notes) {
    // A note takes 436 + 62 = 498 ms, so two notes give four entries.
    tones.push_back(Tone{note_frequency_hz(note), kNoteDurationUs});
    tones.push_back(Tone{0, kNoteGapUs});
  }
  return tones;
}

}  // namespace kc
