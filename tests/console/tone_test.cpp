/*
 * Follows a tune from its text to sound, one stage at a time. parse_tune gives a background mark
 * and the note letters, which tune_tones turns into pitches and silences. The last test plays a
 * blank text through a Console on a scripted host and reads the host's sounds and clock.
 */
#include "console/tone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_host.h"

namespace kc {
namespace {

struct TuneCase {
  const char* name;
  const char* text;
  bool background;
  std::string notes;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const TuneCase& c, std::ostream* os) {
  *os << c.name;
}

class ParseTuneTest : public testing::TestWithParam<TuneCase> {};

TEST_P(ParseTuneTest, ReadsTheNotesAndTheBackgroundMark) {
  const TuneCase& c = GetParam();
  const ParsedTune tune = parse_tune(c.text);
  EXPECT_EQ(tune.background, c.background);
  EXPECT_EQ(std::string(tune.notes.begin(), tune.notes.end()), c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTuneTest,
    testing::Values(TuneCase{"FirstTitleTune", "MB ABC BCA FGE GFE ABC", true, "ABCBCAFGEGFEABC"},
                    TuneCase{"SecondTitleTune", "MB FGGF", true, "FGGF"},
                    TuneCase{"Empty", "", false, ""}, TuneCase{"OnlyBlanks", "     ", false, ""},
                    TuneCase{"OnlyTheMark", "MB", true, ""},
                    TuneCase{"ForegroundNotes", "C E G", false, "CEG"},
                    // Only a leading MB marks the background; later, M is no note and B is.
                    TuneCase{"MarkNotAtTheStart", "AMB", false, "AB"}),
    [](const testing::TestParamInfo<TuneCase>& param_info) {
      // GoogleTest allows only letters, digits and underscores in this name and needs it unique
      // within the suite.
      return std::string(param_info.param.name);
    });

TEST(TuneTonesTest, EachNoteIsItsPitchAndThenAShortSilence) {
  // A note takes two entries, 436'000 of pitch and 62'000 of frequency 0, so the repeated G sounds
  // as two strokes.
  const std::vector<Tone> expected = {{1397, 436'000}, {0, 62'000}, {1568, 436'000}, {0, 62'000},
                                      {1568, 436'000}, {0, 62'000}, {1397, 436'000}, {0, 62'000}};
  EXPECT_EQ(tune_tones(parse_tune("MB FGGF")), expected);
}

TEST(TuneTonesTest, EveryNoteLetterHasItsPitch) {
  const std::vector<int> pitches = {1760, 1976, 1047, 1175, 1319, 1397, 1568};
  const std::vector<Tone> tones = tune_tones(parse_tune("ABCDEFG"));
  // Must stop here on a mismatch, because the loop below reads up to tones[12].
  ASSERT_EQ(tones.size(), 2 * pitches.size());
  // Even indexes hold the pitches: C is i = 2, so tones[4] must be 1047.
  for (std::size_t i = 0; i < pitches.size(); ++i) EXPECT_EQ(tones[2 * i].frequency_hz, pitches[i]);
}

TEST(ConsoleTuneTest, ATextWithoutNotesNeitherSoundsNorWaits) {
  ScriptedHost host;
  Console console(host);
  console.play_tune("   ");
  EXPECT_TRUE(host.sounds().empty());
  EXPECT_EQ(host.clock_us(), 0);
}

}  // namespace
}  // namespace kc
