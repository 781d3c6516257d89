// Whole stretches of play with the real program in a real pseudo-terminal, driven through
// tmux the way a player would: the first drill page of a lesson, a letter round whose
// falling characters are read off the screen and typed, a level played to the top-ten table
// with the bytes it leaves in SCORE.DTA, the stop before the title when that file is missing
// or short, Ctrl+C while another game holds the table, and the keys struck while the title
// plays.
//
// The program's speed is real time here, so every step waits for what the screen shows,
// never for a fixed time, and the rounds count what the game itself reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/game_in_pane.h"
#include "support/tmux_session.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The row of the title where its subtitle comes in, after the name has fallen into place.
constexpr int kSubtitleRow = 15;
const std::string kMenuPrompt = "Enter the number of your choice, and then press the space bar.";
const std::string kNamePrompt = "Type in your (first or last) name and press the space bar.";
const std::string kSkillQuestion =
    "Are you a Beginning, Intermediate or Advanced touch typist (B/I/A)?";
const std::string kDrillPager = "F1 to next page, F2 to last page, ESC to Menu.";
const std::string kRoundPager = "F1 for next page, F2 for last page, ESC for Menu.";
const std::string kLetterIntroPrompt = "  Press `f' to begin.";
const std::string kWordIntroPrompt = "Press `f' to begin or `i' for additional instructions.";
const std::string kPlayAgain = "Would you like to play again (Y/N)?";
const std::string kTableContinue = "PRESS THE SPACE BAR TO CONTINUE";

// Every other screen comes at once, but a slow (sanitised, loaded) machine gets a margin.
constexpr auto kScreenTimeout = seconds(15);

// Waits until the program's screen satisfies `done`; on failure says what was awaited and
// shows the pane.
::testing::AssertionResult wait_for(GameInPane& game,
                                    const std::function<bool(const GameScreen&)>& done,
                                    const std::string& what,
                                    milliseconds timeout = kScreenTimeout) {
  if (eventually([&] { return done(game.screen()); }, timeout)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "waited in vain for " << what << "; the pane shows:\n"
                                       << dump(game.screen().pane_lines());
}

// Waits until game row `row` reads exactly `text` (trailing blanks aside).
::testing::AssertionResult wait_for_row(GameInPane& game, int row, const std::string& text,
                                        milliseconds timeout = kScreenTimeout) {
  return wait_for(
      game, [&](const GameScreen& s) { return s.row(row) == text; },
      "row " + std::to_string(row) + " to read \"" + text + "\"", timeout);
}

// The number that follows `label` on a row, such as the score in "Your score is 12 Ace".
std::optional<int> number_after(const std::string& row, const std::string& label) {
  std::smatch match;
  if (!std::regex_search(row, match, std::regex(label + " (-?[0-9]+) "))) return std::nullopt;
  return std::stoi(match[1].str());
}

// The game's number form: a blank, the digits, a blank.
std::string number_form(int value) {
  return " " + std::to_string(value) + " ";
}

// Words per minute from the typed characters: x 0.444, halves rounded up.
int words_per_minute(int typed_characters) {
  return (typed_characters * 444 + 500) / 1000;
}

// From the start of the program to the first page of level 1 for the given player.
void start_level_one(GameInPane& game, const std::string& name, const std::string& skill) {
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(wait_for_row(game, 24, kTitlePrompt, kTitleTimeout));
  game.pane().press("Space");
  ASSERT_TRUE(wait_for_row(game, 21, kMenuPrompt));
  game.pane().type("1 ");
  // The name entry and the skill question each discard keys typed before them, so every
  // answer waits for its question.
  ASSERT_TRUE(wait_for_row(game, 2, kNamePrompt));
  game.pane().type(name + " ");
  ASSERT_TRUE(wait_for_row(game, 6, kSkillQuestion));
  game.pane().type(skill);
}

bool shows_row(const GameScreen& screen, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (screen.row(row) == text) return true;
  }
  return false;
}

bool is_blank(const GameScreen& screen) {
  for (int row = 1; row <= 25; ++row) {
    if (!screen.row(row).empty()) return false;
  }
  return true;
}

// From the level menu, wherever its prompt has got to, to the end of the program.
void quit_from_level_menu(GameInPane& game) {
  ASSERT_TRUE(wait_for(
      game, [](const GameScreen& s) { return shows_row(s, kMenuPrompt); }, "the level menu"));
  game.pane().type("17 ");
  ASSERT_TRUE(game.wait_until_finished()) << dump(game.screen().pane_lines());
}

class LevelEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(LevelEndToEnd, BeginnerTypesTheFirstDrillLineAndGetsTheSecond) {
  GameInPane game;
  start_level_one(game, "Ann", "b");
  if (HasFatalFailure()) return;

  // The finger-placement page with drill page 1 under it.
  ASSERT_TRUE(wait_for(
      game,
      [](const GameScreen& s) {
        return s.row(11) == "aaa sss ddd fff jjj kkk lll ;;;" && s.row(25) == kDrillPager;
      },
      "drill page 1"));
  const GameScreen page_one = game.screen();
  EXPECT_EQ(page_one.row(2), std::string(23, ' ') + "LEVEL 1   LETTERS");
  EXPECT_EQ(page_one.row(4), "  Place the fingers of your left hand on the letters");
  EXPECT_EQ(page_one.row(9), "  Now type the following:");

  // Every key of the line is right, the three semicolons at its end included, so the line
  // completes and the next page follows without another key.
  game.pane().type("aaa sss ddd fff jjj kkk lll ;;;");
  ASSERT_TRUE(wait_for(
      game,
      [](const GameScreen& s) {
        return s.row(9) == "Now try another exercise.  Please type the following:" &&
               s.row(11) == "asa sds dfd fjf jkj klk l;l ;a;";
      },
      "drill page 2"));
  const GameScreen page_two = game.screen();
  EXPECT_EQ(page_two.row(2), std::string(23, ' ') + "LEVEL 1   LETTERS");
  EXPECT_EQ(page_two.row(4), "") << "drill page 2 starts on a cleared screen";
  EXPECT_EQ(page_two.row(12), "");
  EXPECT_EQ(page_two.row(25), kDrillPager);

  // The second line echoes under itself as it is typed.
  game.pane().type("asa sds d");
  EXPECT_TRUE(wait_for_row(game, 12, "asa sds d"));

  game.pane().press("Escape");
  quit_from_level_menu(game);
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.exit_status(), 0);
  game.expect_terminal_as_before();
}

// What a stretch of the letter round did, as the game reported it.
struct LetterPlay {
  int keys_typed = 0;
  int hits = 0;   // keys after which the status line's score rose
  int score = 0;  // the status line's score at the end
};

// Plays the letter round that is showing: reads the current character off row 1 (its
// copies from column 32), types it, and waits for the next character to be drawn before
// reading the score from the status line of that same screen. A key that arrives after its
// character fell through meets the next character and is a wrong key; the score then does
// not rise, and that is what is counted.
void play_letters(GameInPane& game, const std::string& name, int wanted_hits, LetterPlay& play) {
  ASSERT_TRUE(wait_for(
      game,
      [](const GameScreen& s) {
        return s.cells(3, 60, 18) == "LEVEL  1   LETTERS" && s.cells(20, 29, 6) == "======" &&
               s.cells(23, 5, 13) == "Your score is";
      },
      "the letter round"));
  const GameScreen first = game.screen();
  EXPECT_EQ(first.row(23), "    Your score is 0 " + name + " and your maximimum is 0");
  EXPECT_EQ(first.row(25), kRoundPager);

  // Well inside the round's 30 seconds, so that the round is still running at the end.
  const auto give_up = std::chrono::steady_clock::now() + seconds(15);
  while (play.hits < wanted_hits && std::chrono::steady_clock::now() < give_up) {
    const std::string shown = game.screen().cells(1, 32, 1);
    ASSERT_EQ(shown.size(), 1u) << dump(game.screen().pane_lines());
    ASSERT_NE(shown, " ") << dump(game.screen().pane_lines());
    game.pane().type(shown);
    ++play.keys_typed;
    GameScreen next = game.screen();
    ASSERT_TRUE(wait_for(
        game,
        [&](const GameScreen& s) {
          next = s;
          return s.cells(1, 32, 1) != shown;
        },
        "the character after " + shown, seconds(5)));
    const std::optional<int> score = number_after(next.row(23), "Your score is");
    ASSERT_TRUE(score.has_value()) << next.row(23);
    if (*score != play.score) {
      EXPECT_EQ(*score, play.score + 2) << "a hit is worth 2 points";
      ++play.hits;
    }
    play.score = *score;
  }
}

TEST_F(LevelEndToEnd, LetterRoundScoresTwoPointsPerCharacterHit) {
  GameInPane game;
  start_level_one(game, "Ace", "a");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_for_row(game, 19, kLetterIntroPrompt)) << "the letter-round introduction";
  EXPECT_EQ(game.screen().row(25), kRoundPager);
  game.pane().type("f");

  LetterPlay play;
  play_letters(game, "Ace", 5, play);
  if (HasFatalFailure()) return;
  RecordProperty("characters_typed", play.keys_typed);
  RecordProperty("hits", play.hits);
  ASSERT_GE(play.hits, 3) << "typed " << play.keys_typed << " characters";
  EXPECT_EQ(play.score, 2 * play.hits);

  game.pane().press("F1");
  const std::string scored = "You scored" + number_form(play.score) +
                             "and the maximum you have obtained on this level is" +
                             number_form(play.score) + ".";
  ASSERT_TRUE(wait_for_row(game, 4, scored));
  // Every key typed was judged in the round: the ones that scored, and the wrong ones.
  const int errors = play.keys_typed - play.hits;
  if (errors == 0) {
    EXPECT_TRUE(wait_for_row(game, 6, "  Congratulations, you made no errors, Ace."));
  } else {
    EXPECT_TRUE(wait_for_row(game, 5, "You made" + number_form(errors) + "error(s) Ace."));
  }

  game.pane().press("Escape");
  quit_from_level_menu(game);
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.exit_status(), 0);
}

// What a level played through left to be recorded.
struct PlayedLevel {
  int score = 0;
  int words_per_minute = 0;
};

// Plays the word round that is showing until one word is completed: reads the word between
// the markers on row 20 (from column 39), types it and the space bar, and waits for the word
// to change. Returns the typed-character count of the completed words.
void play_one_word(GameInPane& game, int& score, int& typed_characters) {
  ASSERT_TRUE(wait_for(
      game,
      [](const GameScreen& s) {
        return s.cells(3, 60, 16) == "LEVEL  1   WORDS" && s.cells(23, 5, 13) == "Your score is";
      },
      "the word round"));
  for (int attempt = 0; attempt < 4; ++attempt) {
    const GameScreen now = game.screen();
    std::string word = now.cells(20, 39, 8);
    word = word.substr(0, word.find(' '));
    ASSERT_FALSE(word.empty()) << dump(now.pane_lines());
    const std::optional<int> before = number_after(now.row(23), "Your score is");
    ASSERT_TRUE(before.has_value()) << now.row(23);
    game.pane().type(word + " ");
    GameScreen next = now;
    ASSERT_TRUE(wait_for(
        game,
        [&](const GameScreen& s) {
          next = s;
          return number_after(s.row(23), "Your score is") != before ||
                 s.cells(20, 39, 8).substr(0, word.size() + 1) != word + " ";
        },
        "the word after " + word));
    const std::optional<int> after = number_after(next.row(23), "Your score is");
    ASSERT_TRUE(after.has_value()) << next.row(23);
    score = *after;
    if (*after == *before + 10) {
      typed_characters += static_cast<int>(word.size()) + 1;
      return;
    }
    EXPECT_EQ(*after, *before) << "a completed word is worth 10 points";
  }
  FAIL() << "no word was completed in four tries";
}

// An Advanced player on level 1 from the title to the play-again question: a few letters,
// F1; on through the results to the word round, one word, F1; on through the word results.
void play_level_to_play_again(GameInPane& game, const std::string& name, PlayedLevel& played) {
  start_level_one(game, name, "a");
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(wait_for_row(game, 19, kLetterIntroPrompt)) << "the letter-round introduction";
  game.pane().type("f");
  LetterPlay letters;
  play_letters(game, name, 2, letters);
  if (::testing::Test::HasFatalFailure()) return;
  game.pane().press("F1");
  ASSERT_TRUE(wait_for(
      game, [](const GameScreen& s) { return s.row(4).starts_with("You scored"); },
      "the letter results"));
  // Enter leaves the practice box and the no-error page alike for the word part.
  game.pane().press("Enter");
  ASSERT_TRUE(wait_for_row(game, 11, kWordIntroPrompt)) << "the word-round introduction";
  game.pane().type("f");

  int score = letters.score;
  int typed_characters = 0;
  play_one_word(game, score, typed_characters);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(score, letters.score + 10);
  game.pane().press("F1");

  played.score = score;
  played.words_per_minute = words_per_minute(typed_characters);
  ASSERT_TRUE(wait_for_row(game, 4,
                           "  You scored" + number_form(score) +
                               "and the maximum you have obtained on this level is" +
                               number_form(score) + "."));
  EXPECT_TRUE(wait_for_row(
      game, 6, "  You typed at" + number_form(played.words_per_minute) + " words per minute."));
  game.pane().press("Enter");
  ASSERT_TRUE(wait_for_row(game, 3, kPlayAgain));
}

// A line of the top-ten table: the name from column 15, the numbers from columns 30, 38 and
// 49; the newest entry between its asterisks.
std::string table_line(const std::string& name, int level, int score, int wpm, bool newest) {
  std::string line = newest ? "     ******** " : std::string(14, ' ');
  line += name;
  line.resize(29, ' ');
  line += number_form(level);
  line.resize(37, ' ');
  line += number_form(score);
  line.resize(48, ' ');
  line += number_form(wpm);
  if (newest) line += " **********";
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// Under a file-size limit smaller than the table the save's write fails (the kernel's signal
// for it ends nothing): the player is told, the old table is kept, and the game goes on.
TEST_F(LevelEndToEnd, ASaveBeyondTheFileSizeLimitIsToldAndTheGameGoesOn) {
  Launch launch;
  launch.command_prefix = "prlimit --fsize=40 --";
  GameInPane game(launch, empty_score_file());
  PlayedLevel played;
  play_level_to_play_again(game, "Ace", played);
  if (HasFatalFailure()) return;
  game.pane().type("N");
  ASSERT_TRUE(game.pane().wait_for_text("Table not saved: File too large. The old table is kept."))
      << dump(game.pane().capture());
  game.pane().press("Space");
  quit_from_level_menu(game);
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.exit_status(), 0);
  EXPECT_EQ(read_text_file(game.file("SCORE.DTA")), empty_score_file());
  game.expect_terminal_as_before();
}

TEST_F(LevelEndToEnd, LevelPlayedThroughIsRecordedInTheTopTenTable) {
  GameInPane game({}, empty_score_file());
  PlayedLevel played;
  play_level_to_play_again(game, "Ace", played);
  if (HasFatalFailure()) return;

  game.pane().type("N");
  ASSERT_TRUE(wait_for_row(game, 22, kTableContinue)) << "the top-ten table";
  const GameScreen table = game.screen();
  EXPECT_EQ(table.row(5), std::string(28, ' ') + "THE TOP TEN SCORES");
  EXPECT_EQ(table.row(8), std::string(14, ' ') + "NAME           LEVEL   SCORE  WORDS PER MINUTE");
  EXPECT_EQ(table.row(11), table_line("Ace", 1, played.score, played.words_per_minute, true))
      << dump(table.pane_lines());
  for (int row = 12; row <= 20; ++row) {
    EXPECT_EQ(table.row(row), table_line("", 0, 0, 0, false)) << "row " << row;
  }

  game.pane().press("Space");
  quit_from_level_menu(game);
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.exit_status(), 0);
  EXPECT_EQ(read_text_file(game.file("stderr.txt")), "");

  std::string expected = "\"Ace\",1," + std::to_string(played.score) + "," +
                         std::to_string(played.words_per_minute) + "\r\n";
  for (int i = 0; i < 9; ++i) expected += "\"\",0,0,0\r\n";
  expected += '\x1a';
  EXPECT_EQ(read_text_file(game.file("SCORE.DTA")), expected);
  game.expect_terminal_as_before();
}

// A table file the game could not record into stops the program before the title, so no
// level is played for nothing: the same report and status as at the table.
struct StartUpStop {
  const char* name;
  std::optional<std::string> score_file;
  std::string report;  // after "SCORE.DTA" and the directory
};

void PrintTo(const StartUpStop& c, std::ostream* os) {
  *os << c.name;
}

class StoppedAtStartUp : public LevelEndToEnd, public ::testing::WithParamInterface<StartUpStop> {};

TEST_P(StoppedAtStartUp, SaysWhyInOneLineAndMakesNothing) {
  const StartUpStop& c = GetParam();
  GameInPane game({}, c.score_file);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.wait_until_finished()) << dump(game.screen().pane_lines());
  EXPECT_EQ(game.exit_status(), 2);
  const std::string directory = fs::canonical(game.directory()).string();
  EXPECT_EQ(game.stderr_lines(),
            std::vector<std::string>{
                "keycascade: SCORE.DTA" + std::string(c.score_file ? " in " : " not found in ") +
                directory + c.report + "; it must hold the ten records of the top-ten table."})
      << read_text_file(game.file("stderr.txt"));
  // The program made nothing there: no table, no lock, no half-written file.
  std::vector<std::string> expected = launch_files();
  if (c.score_file) {
    expected.push_back("SCORE.DTA");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(read_text_file(game.file("SCORE.DTA")), *c.score_file);
  }
  EXPECT_EQ(game.directory_names(), expected);
  game.expect_terminal_as_before();
}

INSTANTIATE_TEST_SUITE_P(Files, StoppedAtStartUp,
                         ::testing::Values(StartUpStop{"Missing", std::nullopt, ""},
                                           StartUpStop{"Short", empty_score_file().substr(0, 30),
                                                       " ends after 12 of the 40 items"}),
                         [](const ::testing::TestParamInfo<StartUpStop>& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST_F(LevelEndToEnd, CtrlCWhileAnotherGameHoldsTheTableEndsTheProgram) {
  GameInPane game;
  PlayedLevel played;
  play_level_to_play_again(game, "Ace", played);
  if (HasFatalFailure()) return;

  // Another game saving its result holds the table's lock, for as long as it likes.
  const std::string table_bytes = read_text_file(game.file("SCORE.DTA"));
  const int held = ::open(game.file("SCORE.DTA").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
  game.pane().type("N");
  const bool told = wait_for_row(game, 25, "Waiting for another game to save the table ...");
  EXPECT_TRUE(told);
  game.pane().press("C-c");
  const bool finished = game.wait_until_finished();
  ::close(held);
  ASSERT_TRUE(finished) << dump(game.screen().pane_lines());
  EXPECT_EQ(game.exit_status(), 128 + SIGINT);
  EXPECT_EQ(read_text_file(game.file("stderr.txt")), "");
  EXPECT_EQ(read_text_file(game.file("SCORE.DTA")), table_bytes);
  std::vector<std::string> expected = launch_files();
  expected.push_back("SCORE.DTA");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(game.directory_names(), expected);
  game.expect_terminal_as_before();
}

TEST_F(LevelEndToEnd, KeysStruckDuringTheTitleAreDiscarded) {
  GameInPane game;
  ASSERT_TRUE(game.started());
  // Once the title has begun to draw, an i (instructions), and once its subtitle comes in, a
  // space bar (level menu): both answers the title prompt would take.
  ASSERT_TRUE(wait_for(
      game, [](const GameScreen& s) { return !is_blank(s); }, "the title to start", kTitleTimeout));
  game.pane().type("i");
  ASSERT_TRUE(wait_for(
      game, [](const GameScreen& s) { return !s.row(kSubtitleRow).empty(); },
      "the subtitle to come in", kTitleTimeout));
  game.pane().press("Space");
  ASSERT_EQ(game.screen().row(24), "") << "the keys must come before the title prompt";

  ASSERT_TRUE(wait_for_row(game, 24, kTitlePrompt, kTitleTimeout));
  const GameScreen waiting = game.screen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(waiting.row(row), row == 24 ? kTitlePrompt : "") << "row " << row;
  }

  // Neither key was taken, which the keys after the prompt show without waiting for a moment
  // to pass: a 5 means nothing to the prompt, and the space bar then opens the level menu with
  // nothing typed. Had the i been taken, the space bar would only turn an instructions page;
  // had the space bar, the menu would take "5 " as level 5 and 17 would not end the program.
  game.pane().type("5");
  game.pane().press("Space");
  ASSERT_TRUE(wait_for_row(game, 21, kMenuPrompt));
  quit_from_level_menu(game);
  if (HasFatalFailure()) return;
  EXPECT_EQ(game.exit_status(), 0);
}

}  // namespace
}  // namespace kc::test
