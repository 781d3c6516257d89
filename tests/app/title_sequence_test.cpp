#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "support/scenario.h"

namespace kc::test {
namespace {

constexpr char kWipe = '\xFF';
const std::string kSubtitle = " Nimble Fingers Trainer";
const std::string kLetters = "KEYCASCADE ";  // the closing blank falls last, in column 25
constexpr int kFallFrames = 11 * 11;         // eleven columns, rows 2 to 12 each
constexpr int kGrowFrames = 23;
constexpr int kSlideFrames = 8;

struct Frame {
  ScreenModel screen;
  std::int64_t at_us = 0;
  std::size_t sounds_queued = 0;
};

// Plays the title and keeps every frame the player would have seen.
struct TitleRun {
  Scenario s;
  std::vector<Frame> frames;
  Screen next = Screen::kQuit;

  TitleRun() {
    s.console.show_cursor();  // so that the title has to hide it
    s.host.on_present([this](const ScreenModel& screen, std::int64_t now_us) {
      frames.push_back(Frame{screen, now_us, s.host.sounds().size()});
    });
    next = s.step(Screen::kTitle);
  }
};

// A whole row of the screen as wide as it is, blanks and all.
std::string row_of(const ScreenModel& screen, int r) {
  return cells(screen, r, 1, screen.width());
}

// The 40 cells of a row: `text` from `column`, blanks elsewhere.
std::string row_with(int column, const std::string& text) {
  std::string row(40, ' ');
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

// The title's rows 1 to 12 when `landed` letters are down and the next one stands on `row`
// (0: not started).
std::vector<std::string> falling_picture(int landed, int row) {
  std::vector<std::string> rows(12, std::string(40, ' '));
  for (int k = 0; k < landed; ++k) {
    for (int r = 1; r <= 11; ++r) rows[r - 1][14 + k] = kWipe;
    rows[11][14 + k] = kLetters[k];
  }
  if (row > 0) {
    for (int r = 1; r < row; ++r) rows[r - 1][14 + landed] = kWipe;
    rows[row - 1][14 + landed] = kLetters[landed];
  }
  return rows;
}

TEST(TitleSequence, EveryRowOfEveryFallingLetterIsShownInTurn) {
  TitleRun t;
  ASSERT_GE(t.frames.size(), static_cast<std::size_t>(kFallFrames));
  for (int n = 0; n < kFallFrames; ++n) {
    const int letter = n / 11;
    const int row = 2 + n % 11;
    const ScreenModel& screen = t.frames[n].screen;
    ASSERT_EQ(screen.width(), 40) << "frame " << n;
    const std::vector<std::string> expected =
        row == 12 ? falling_picture(letter + 1, 0) : falling_picture(letter, row);
    for (int r = 1; r <= 12; ++r) {
      ASSERT_EQ(row_of(screen, r), expected[r - 1]) << "letter " << letter << " on row " << row;
    }
    for (int r = 13; r <= 25; ++r) ASSERT_EQ(row_of(screen, r), std::string(40, ' '));
    ASSERT_FALSE(screen.cursor().visible);
  }
}

TEST(TitleSequence, LettersFallAtASteadyPace) {
  TitleRun t;
  ASSERT_GE(t.frames.size(), static_cast<std::size_t>(kFallFrames));
  for (int n = 1; n < kFallFrames; ++n) {
    EXPECT_EQ(t.frames[n].at_us - t.frames[n - 1].at_us, kTitleFallStepUs) << "frame " << n;
  }
}

TEST(TitleSequence, NameStandsOnRow12WithTheColumnsAboveWiped) {
  TitleRun t;
  const ScreenModel& last = t.frames.back().screen;  // the held picture before the switch
  ASSERT_EQ(last.width(), 40);
  for (int column = 15; column <= 25; ++column) {
    for (int r = 1; r <= 11; ++r) {
      EXPECT_EQ(last.at(r, column), 0xFF) << "row " << r << ", column " << column;
    }
  }
  EXPECT_EQ(cells(last, 12, 15, 11), "KEYCASCADE ");
  EXPECT_EQ(cells(last, 15, 8, 33), kSubtitle + std::string(10, ' '));
  EXPECT_EQ(cells(last, 15, 1, 7), std::string(7, ' '));
  EXPECT_EQ(cells(last, 15, 9, 22), "Nimble Fingers Trainer");
}

TEST(TitleSequence, SubtitleGrowsOutOfTheLeftEdgeThenSlidesRight) {
  TitleRun t;
  ASSERT_GE(t.frames.size(), static_cast<std::size_t>(kFallFrames + kGrowFrames + kSlideFrames));
  const std::vector<std::string> name_rows = falling_picture(11, 0);
  for (int k = 1; k <= kGrowFrames; ++k) {
    const ScreenModel& screen = t.frames[kFallFrames + k - 1].screen;
    EXPECT_EQ(row_of(screen, 15), row_with(1, kSubtitle.substr(23 - k))) << "after step " << k;
    EXPECT_EQ(row_of(screen, 12), name_rows[11]);
  }
  for (int c = 1; c <= kSlideFrames; ++c) {
    const ScreenModel& screen = t.frames[kFallFrames + kGrowFrames + c - 1].screen;
    // The leading blank of each print has wiped what the previous one left behind.
    EXPECT_EQ(row_of(screen, 15), row_with(c, kSubtitle)) << "slide to column " << c;
    EXPECT_EQ(cells(screen, 1, 15, 11), std::string(11, kWipe));
  }
}

TEST(TitleSequence, EndsOnAClearedEightyColumnScreenAtTheTitlePrompt) {
  Scenario s;
  s.console.show_cursor();
  // Another code in F1 shows whether the title gives the keys theirs once it is over.
  s.console.program_function_key(1, "x");
  EXPECT_EQ(s.step(Screen::kTitle), Screen::kTitlePrompt);
  EXPECT_EQ(s.console.screen().width(), 80);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  EXPECT_FALSE(s.console.screen().cursor().visible);
  s.host.at_ms(60'000).press(kF1).press(kF2).press(kF3);
  EXPECT_EQ(s.console.wait_key(), "\x82");
  EXPECT_EQ(s.console.wait_key(), "\x83");
  EXPECT_EQ(s.console.wait_key(), "\x84");
}

TEST(TitleSequence, QueuesTheTwoTunesInOrder) {
  TitleRun t;
  enum : int { A = 1760, B = 1976, C = 1047, E = 1319, F = 1397, G = 1568 };
  const std::vector<int> first = {A, B, C, B, C, A, F, G, E, G, F, E, A, B, C};
  const std::vector<int> second = {F, G, G, F};
  std::vector<int> both = first;
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(t.s.notes(), both);

  // Each note is a tone and a silence. The first tune is queued before the first frame, the
  // second only once the last letter has fallen.
  const std::size_t first_entries = 2 * first.size();
  EXPECT_EQ(t.frames.front().sounds_queued, first_entries);
  EXPECT_EQ(t.frames[kFallFrames - 1].sounds_queued, first_entries);
  EXPECT_EQ(t.frames[kFallFrames].sounds_queued, first_entries + 2 * second.size());

  // The animation never waits for them: the second tune follows the first without a gap.
  const auto& sounds = t.s.host.sounds();
  const auto& end_of_first = sounds[first_entries - 1];
  EXPECT_EQ(sounds[first_entries].start_us, end_of_first.start_us + end_of_first.tone.duration_us);
  EXPECT_EQ(sounds.front().start_us, 0);
}

TEST(TitleSequence, IsOverBeforeItsTunes) {
  TitleRun t;
  const auto& last_sound = t.s.host.sounds().back();
  const std::int64_t tunes_end_us = last_sound.start_us + last_sound.tone.duration_us;
  EXPECT_GT(t.s.host.clock_us(), 0);
  EXPECT_LE(t.s.host.clock_us(), tunes_end_us);
  // The held picture lasts as long as its pause.
  EXPECT_EQ(t.s.host.clock_us() - t.frames.back().at_us, kTitlePauseUs);
}

// The moment of the pause that ends the title, when the picture is complete.
std::int64_t pause_middle_ms() {
  const std::int64_t pause_start_us = kFallFrames * kTitleFallStepUs +
                                      kGrowFrames * kTitleGrowStepUs +
                                      kSlideFrames * kTitleSlideStepUs;
  return (pause_start_us + kTitlePauseUs / 2) / 1000;
}

TEST(TitleSequence, KeysTypedDuringTheTitleDoNotAnswerThePrompt) {
  const std::vector<PcKey> keys = {PcKey::character(' '), PcKey::character('i'),
                                   PcKey::character('I'), kF1, kEsc};
  for (const PcKey& key : keys) {
    Scenario s;
    s.host.at_ms(100).press(key).at_ms(pause_middle_ms()).press(key);
    EXPECT_EQ(s.run(Screen::kTitle), Screen::kTitlePrompt) << "key " << int{key.code};
    EXPECT_EQ(s.visited, (std::vector<Screen>{Screen::kTitle, Screen::kTitlePrompt}));
    EXPECT_EQ(s.row(24), "PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS");
  }
}

TEST(TitleSequence, ThePromptAnswersKeysTypedAfterTheTitle) {
  Scenario s;
  s.host.at_ms(100).type("i").at_ms(20'000).type(" ");
  EXPECT_EQ(s.run(Screen::kTitle), Screen::kLevelMenu);
  EXPECT_EQ(s.visited,
            (std::vector<Screen>{Screen::kTitle, Screen::kTitlePrompt, Screen::kLevelMenu}));
}

}  // namespace
}  // namespace kc::test
