#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "records/records.h"
#include "support/scenario.h"
#include "table/fatal_error.h"
#include "table/score_dir.h"

namespace kc::test {
namespace {

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

ScoreTable level_two_table() {
  ScoreTable table;
  for (int p = 1; p <= kTableSize; ++p) {
    table[static_cast<std::size_t>(p - 1)] = {"Old" + std::to_string(p), 2, float(110 - 10 * p),
                                              float(p)};
  }
  return table;
}

// The table screen after a level, with its file in a directory of its own.
class TopTen : public testing::Test {
 protected:
  void SetUp() override {
    s.game.score_file = dir.table();
    dir.write(format_score_table(level_two_table()));
    s.game.state.player_name = "Ace";
    s.game.state.level = 3;
    s.game.state.score = 50;
    s.game.state.level_maximum = 50;
    s.game.state.typed_character_count = 30;
  }
  // Shows the table; the space bar comes a moment later, after the keyboard was emptied.
  Screen show() {
    s.host.after_ms(10).type(" ");
    return s.step(Screen::kTopTen);
  }

  ScoreDir dir;
  Scenario s;
};

TEST_F(TopTen, DrawsTheTableWithTheNewResultMarked) {
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(s.row(5), blanks(28) + "THE TOP TEN SCORES");
  EXPECT_EQ(s.row(6), blanks(28) + "==================");
  EXPECT_EQ(s.row(7), "");
  EXPECT_EQ(s.row(8), blanks(14) + "NAME           LEVEL   SCORE  WORDS PER MINUTE");
  EXPECT_EQ(s.row(9), blanks(14) + "====           =====   =====  ================");
  EXPECT_EQ(s.row(10), "");
  // Name from column 15, the numbers in number form from columns 30, 38 and 49.
  EXPECT_EQ(s.row(11), "     ******** Ace" + blanks(12) + " 3 " + blanks(5) + " 50 " + blanks(7) +
                           " 30  **********");
  EXPECT_EQ(s.row(12),
            blanks(14) + "Old1" + blanks(11) + " 2 " + blanks(5) + " 100 " + blanks(6) + " 1");
  EXPECT_EQ(s.row(20),
            blanks(14) + "Old9" + blanks(11) + " 2 " + blanks(5) + " 20 " + blanks(7) + " 9");
  EXPECT_EQ(s.row(21), "");
  EXPECT_EQ(s.row(22), "PRESS THE SPACE BAR TO CONTINUE");
  EXPECT_FALSE(s.console.screen().cursor().visible);

  EXPECT_EQ(s.game.newest_entry_position, 1);
  ScoreTable expected = level_two_table();
  std::move_backward(expected.begin(), expected.end() - 1, expected.end());
  expected[0] = {"Ace", 3, 50, 30};
  EXPECT_EQ(dir.read(), format_score_table(expected));
}

TEST_F(TopTen, TheBestScoreOfTheLevelGoesInWithTheLastSpeed) {
  s.game.state.level = 2;
  s.game.state.score = 10;
  s.game.state.level_maximum = 24;
  s.game.state.typed_character_count = 17;
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(s.game.state.score, 24);
  EXPECT_EQ(s.game.newest_entry_position, 9);
  EXPECT_EQ(read_score_file(dir.table())[8], (ScoreEntry{"Ace", 2, 24, 17}));
  EXPECT_EQ(s.cells(19, 1, 17), "     ******** Ace");
}

TEST_F(TopTen, AResultBelowAllTenKeepsTheFileAndTheEarlierMark) {
  // An earlier visit of this run placed a result at position 4, which still holds it.
  s.game.newest_entry_position = 4;
  s.game.state.level = 1;
  s.game.state.score = 500;
  s.game.state.level_maximum = 0;
  const std::string bytes = dir.read();
  const ScoreDir::Stamp before = dir.stamp();
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(dir.read(), bytes);
  EXPECT_EQ(dir.stamp(), before);
  EXPECT_EQ(s.game.newest_entry_position, 4);
  for (int r = 11; r <= 20; ++r) {
    EXPECT_EQ(s.row(r).starts_with("     ********"), r == 14) << "row " << r;
  }
  EXPECT_TRUE(s.row(14).ends_with(" 4  **********"));
}

TEST_F(TopTen, NoLineIsMarkedBeforeTheFirstPlacement) {
  s.game.state.level = 1;
  EXPECT_EQ(show(), Screen::kLevelMenu);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(s.row(r).find('*'), std::string::npos) << "row " << r;
  }
}

TEST_F(TopTen, ALongNamePushesTheRestOfItsEntryAndTheLaterOnesDown) {
  ScoreTable table = level_two_table();
  table[1].name = "Fifteen Letters";   // 15 characters: ends in column 29, still one row
  table[2].name = "Sixteen  Letters";  // 16 characters: runs into column 30
  dir.write(format_score_table(table));
  s.game.state.level = 1;
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(s.row(12),
            blanks(14) + "Fifteen Letters" + " 2 " + blanks(5) + " 90 " + blanks(7) + " 2");
  EXPECT_EQ(s.row(13), blanks(14) + "Sixteen  Letters");
  EXPECT_EQ(s.row(14), blanks(29) + " 2 " + blanks(5) + " 80 " + blanks(7) + " 3");
  EXPECT_EQ(s.cells(15, 15, 4), "Old4");
  EXPECT_EQ(s.cells(21, 15, 5), "Old10");
  EXPECT_EQ(s.row(22), "");
  EXPECT_EQ(s.row(23), "PRESS THE SPACE BAR TO CONTINUE");
}

TEST_F(TopTen, KeysTypedEarlierAreDroppedAndOnlyTheSpaceBarGoesOn) {
  s.host.type(" ");  // typed before the table was shown
  s.host.after_ms(10).type("xn").press(kEnter).press(kEsc).press(kF1);
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(s.host.keys_left(), 0u);
  EXPECT_GE(s.host.clock_us(), 20'000);
  EXPECT_EQ(s.beeps(), 0);
}

TEST_F(TopTen, WaitsForTheSpaceBar) {
  s.host.after_ms(10).type("x");
  EXPECT_THROW(s.step(Screen::kTopTen), ScriptExhausted);
  EXPECT_EQ(s.row(22), "PRESS THE SPACE BAR TO CONTINUE");
}

TEST_F(TopTen, AFailedRewriteIsToldOnTheBottomRowAndTheGameGoesOn) {
  // A table name too long to take the temporary file's suffix makes the rewrite fail
  // whoever runs the test.
  const std::filesystem::path long_name = dir.path() / std::string(250, 'S');
  ScoreDir::write_file(long_name, format_score_table(level_two_table()));
  s.game.score_file = long_name;
  const std::string bytes = ScoreDir::read_file(long_name);
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(s.row(25), "Table not saved: File name too long. The old table is kept.");
  EXPECT_EQ(ScoreDir::read_file(long_name), bytes);
  // The result is shown where it would stand, but the run does not point at it later.
  EXPECT_EQ(s.cells(11, 1, 17), "     ******** Ace");
  EXPECT_EQ(s.game.newest_entry_position, 0);
}

TEST_F(TopTen, AnInPlaceRewriteRefusedByTheDiskKeepsTheOldTableAndSaysSo) {
  // A table under two names is rewritten in place; a file size limit at its length refuses
  // the room the longer table needs, as a full disk would. In a child process, since the
  // limit holds for the whole process.
  std::filesystem::create_hard_link(dir.table(), dir.path() / "SHARED.DTA");
  s.game.state.player_name = std::string(20, 'N');
  const std::string bytes = dir.read();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes.size(), bytes.size()};
    int code = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? 0 : 2;
    try {
      if (code == 0 && show() != Screen::kLevelMenu) code = 3;
      if (code == 0 && s.row(25) != "Table not saved: File too large. The old table is kept.") {
        code = 4;
      }
    } catch (...) {
      code = 5;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(dir.read(), bytes);
  EXPECT_EQ(ScoreDir::read_file(dir.path() / "SHARED.DTA"), bytes);
}

TEST_F(TopTen, AMissingFileStopsBeforeTheScreenChanges) {
  std::filesystem::remove(dir.table());
  s.console.print_at(1, 1, "the last page");
  try {
    show();
    ADD_FAILURE() << "the table was shown without its file";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()), "SCORE.DTA not found in " + dir.path().string() +
                                         "; it must hold the ten records of the top-ten table.");
  }
  EXPECT_EQ(s.row(1), "the last page");
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(TopTen, AShortFileStopsBeforeTheScreenOrTheFileChanges) {
  std::string text = format_score_table(level_two_table());
  text.resize(text.size() - 5);
  dir.write(text);
  const ScoreDir::Stamp before = dir.stamp();
  s.console.print_at(1, 1, "the last page");
  EXPECT_THROW(show(), FatalError);
  EXPECT_EQ(s.row(1), "the last page");
  EXPECT_EQ(dir.read(), text);
  EXPECT_EQ(dir.stamp(), before);
  EXPECT_EQ(s.game.state.score, 50);
}

TEST_F(TopTen, ANameWithAQuoteIsStoredSafelyAndTheStateKeepsItAsTyped) {
  s.game.state.player_name = "Jo \"Q\", x";
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(s.game.state.player_name, "Jo \"Q\", x");
  const ScoreTable now = read_score_file(dir.table());
  EXPECT_EQ(now[0], (ScoreEntry{"Jo 'Q', x", 3, 50, 30}));
  // The table shows the name as the file holds it.
  EXPECT_EQ(s.cells(11, 1, 23), "     ******** Jo 'Q', x");
  EXPECT_EQ(s.cells(12, 15, 4), "Old1");
  for (int p = 2; p <= kTableSize; ++p) {
    EXPECT_EQ(now[static_cast<std::size_t>(p - 1)],
              level_two_table()[static_cast<std::size_t>(p - 2)]);
  }
}

TEST_F(TopTen, ControlKeysTypedIntoANameAreBlanksInTheStateTheTableAndTheFile) {
  // Every byte from 0 to 31 and 127, as far as the name entry takes them as keys: Backspace
  // edits, Enter is ignored and a cursor key brings a NUL before its scan code.
  std::string keys = "A";
  for (int b = 1; b < 32; ++b) {
    if (b != 8 && b != 13) keys += static_cast<char>(b);
  }
  keys += '\x7F';
  s.host.after_ms(1).type(keys).press(kCursorUp).type("Z ");
  EXPECT_EQ(s.step(Screen::kNameEntry), Screen::kSkillQuestion);
  const std::string blanked = "A" + blanks(30) + " HZ";
  EXPECT_EQ(s.game.state.player_name, blanked);

  // The bell typed into the name rang as it was echoed; the table rings nothing.
  const int beeps_of_the_entry = s.beeps();
  s.host.at_ms(1'000).type(" ");
  EXPECT_EQ(s.step(Screen::kTopTen), Screen::kLevelMenu);
  EXPECT_EQ(s.beeps(), beeps_of_the_entry);
  // The name runs past the level's column, so its numbers stand on the next row.
  EXPECT_EQ(s.row(11), "     ******** " + blanked);
  EXPECT_EQ(s.row(12), blanks(29) + " 3 " + blanks(5) + " 50 " + blanks(7) + " 30  **********");
  EXPECT_EQ(s.cells(13, 15, 4), "Old1");
  EXPECT_EQ(read_score_file(dir.table())[0].name, blanked);
  EXPECT_NE(dir.read().find("\"" + blanked + "\",3,50,30\r\n"), std::string::npos);
}

TEST_F(TopTen, ControlBytesInOldNamesShowAsBlanksAndGoBackUnchanged) {
  // Written by another program: a form feed that would clear the screen, cursor moves that
  // would send the rest of the name over other cells, a bell, a NUL, a line end.
  ScoreTable table = level_two_table();
  table[0].name = std::string(
      "A\x0C"
      "B\x1D\x1C"
      "C\x07\0D\r\nE",
      12);
  table[3].name =
      "\x7F\x1E\x1F\x09"
      "F";
  dir.write(format_score_table(table));
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(s.beeps(), 0);
  EXPECT_EQ(s.row(5), blanks(28) + "THE TOP TEN SCORES");
  EXPECT_EQ(s.cells(11, 14, 4), " Ace");
  EXPECT_EQ(s.row(12), blanks(14) + "A B  C  D  E" + blanks(3) + " 2 " + blanks(5) + " 100 " +
                           blanks(6) + " 1");
  EXPECT_EQ(s.cells(15, 15, 6), "    F ");
  EXPECT_EQ(s.cells(16, 15, 4), "Old5");
  // Placing the new result moved them down a row, byte for byte.
  const ScoreTable now = read_score_file(dir.table());
  EXPECT_EQ(now[1].name, table[0].name);
  EXPECT_EQ(now[4].name, table[3].name);
}

TEST_F(TopTen, AWaitForAnotherGameIsToldOnTheBottomRowAndEndsByItself) {
  // Another game holds the table's lock, as while it saves its own result.
  int held = ::open(dir.table().c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_TRUE(take_game_lock(held));
  const std::string notice = "Waiting for another game to save the table ...";
  std::int64_t first_frame_us = -1;
  std::int64_t told_us = -1;
  s.host.on_present([&](const ScreenModel& screen, std::int64_t now_us) {
    if (first_frame_us < 0) first_frame_us = now_us;
    if (told_us < 0 && row(screen, 25).starts_with(notice)) {
      told_us = now_us;
      ::close(held);  // the other game is done
      held = -1;
    }
  });
  s.console.print_at(3, 1, "Would you like to play again (Y/N)?");
  s.host.at_ms(5'000).type(" ");
  EXPECT_EQ(s.step(Screen::kTopTen), Screen::kLevelMenu);
  if (held >= 0) ::close(held);
  ASSERT_GE(told_us, 0) << "the wait was never told";
  // About half a second of waiting, on the game's own clock.
  EXPECT_GE(told_us - first_frame_us, 480'000);
  EXPECT_LE(told_us - first_frame_us, 560'000);
  // Then the table went on as usual, with the result in it.
  EXPECT_EQ(s.cells(11, 1, 17), "     ******** Ace");
  EXPECT_EQ(s.row(25), "");
  EXPECT_EQ(read_score_file(dir.table())[0].name, "Ace");
}

TEST_F(TopTen, AGameThatKeepsTheTableLockedIsGivenUpAfterTenSecondsAndTheOldTableStays) {
  const std::string old_bytes = dir.read();
  const int held = ::open(dir.table().c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_TRUE(take_game_lock(held));
  std::int64_t first_frame_us = -1;
  std::int64_t shown_us = -1;
  s.host.on_present([&](const ScreenModel& screen, std::int64_t now_us) {
    if (first_frame_us < 0) first_frame_us = now_us;
    if (shown_us < 0 && screen.row_bytes(5).find("THE TOP TEN SCORES") != std::string::npos) {
      shown_us = now_us;
    }
  });
  s.console.print_at(3, 1, "Would you like to play again (Y/N)?");
  s.host.at_ms(20'000).type(" ");
  EXPECT_EQ(s.step(Screen::kTopTen), Screen::kLevelMenu);
  ::close(held);
  // Ten seconds on the game's own clock, then the table as it was read, the result marked
  // but not saved, and the player goes on with the space bar.
  ASSERT_GE(shown_us, 0);
  EXPECT_GE(shown_us - first_frame_us, 10'000'000);
  EXPECT_LE(shown_us - first_frame_us, 10'100'000);
  EXPECT_EQ(s.cells(11, 1, 17), "     ******** Ace");
  EXPECT_EQ(s.row(25), "Table not saved: another game held it too long. The old table is kept.");
  EXPECT_EQ(dir.read(), old_bytes);
  EXPECT_EQ(s.game.newest_entry_position, 0);
}

TEST_F(TopTen, TheRunsMarkFollowsTheLatestPlacement) {
  EXPECT_EQ(show(), Screen::kLevelMenu);
  EXPECT_EQ(s.game.newest_entry_position, 1);
  s.game.state.level = 2;
  s.game.state.score = 75;
  s.game.state.level_maximum = 0;
  EXPECT_EQ(show(), Screen::kLevelMenu);
  // Old1 (100), Old2 (90) and Old3 (80) stand above 75 on level 2, behind Ace on level 3.
  EXPECT_EQ(s.game.newest_entry_position, 5);
  EXPECT_EQ(s.cells(15, 1, 17), "     ******** Ace");
  EXPECT_EQ(s.cells(11, 1, 17), blanks(14) + "Ace");
}

}  // namespace
}  // namespace kc::test
