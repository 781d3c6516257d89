#include "table/result_recording.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "support/in_child.h"
#include "table/fatal_error.h"
#include "table/score_dir.h"
#include "table/score_table.h"

namespace kc::test {
namespace {

ScoreTable filled_table() {
  ScoreTable table;
  for (int p = 1; p <= kTableSize; ++p) {
    table[static_cast<std::size_t>(p - 1)] = {"P" + std::to_string(p), 4, float(200 - 10 * p), 20};
  }
  return table;
}

std::set<std::string> temporary_files(const ScoreDir& dir) {
  std::set<std::string> found;
  for (const std::string& name : dir.entries()) {
    if (name.starts_with("SCORE.DTA.tmp.")) found.insert(name);
  }
  return found;
}

TEST(RecordResult, PlacesAndRewritesUnderTheLock) {
  ScoreDir dir;
  dir.write(format_score_table(filled_table()));
  const auto shared = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                      std::filesystem::perms::group_read | std::filesystem::perms::group_write;
  std::filesystem::permissions(dir.table(), shared);
  const RecordOutcome outcome = record_result(dir.table(), {"New", 4, 175, 31});
  EXPECT_EQ(outcome.position, 3);
  EXPECT_TRUE(outcome.write.written) << outcome.write.failure;
  EXPECT_EQ(outcome.table[2], (ScoreEntry{"New", 4, 175, 31}));
  EXPECT_EQ(dir.read(), format_score_table(outcome.table));
  // The new file is shared as the old one was.
  EXPECT_EQ(std::filesystem::status(dir.table()).permissions(), shared);
  // The table carries its own lock: nothing else is left beside it.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"SCORE.DTA"}));
}

TEST(RecordResult, AResultBelowAllTenLeavesTheFileAlone) {
  ScoreDir dir;
  dir.write(format_score_table(filled_table()));
  const std::string bytes = dir.read();
  const ScoreDir::Stamp before = dir.stamp();
  const RecordOutcome outcome = record_result(dir.table(), {"Low", 4, 100, 5});
  EXPECT_EQ(outcome.position, 0);
  EXPECT_EQ(outcome.table, filled_table());
  EXPECT_EQ(dir.read(), bytes);
  EXPECT_EQ(dir.stamp(), before);
}

TEST(RecordResult, AMissingFileStopsBeforeAnythingIsCreated) {
  ScoreDir dir;
  EXPECT_THROW(record_result(dir.table(), {"New", 4, 175, 31}), FatalError);
  EXPECT_TRUE(dir.entries().empty());
}

TEST(RecordResult, AShortFileStopsAndStaysAsItWas) {
  ScoreDir dir;
  std::string text = format_score_table(filled_table());
  text.resize(text.size() - 5);
  dir.write(text);
  const ScoreDir::Stamp before = dir.stamp();
  EXPECT_THROW(record_result(dir.table(), {"New", 16, 999, 31}), FatalError);
  EXPECT_EQ(dir.read(), text);
  EXPECT_EQ(dir.stamp(), before);
}

TEST(RecordResult, AWriterKilledBeforeTheRenameLeavesTheOldTableAndTheNextGameTidies) {
  ScoreDir dir;
  dir.write(format_score_table(filled_table()));
  const std::string old_bytes = dir.read();

  const int status = in_child([&] {
    RecordHooks hooks;
    hooks.before_rename = [] { ::raise(SIGKILL); };
    record_result(dir.table(), {"Lost", 16, 999, 50}, {}, hooks);
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  EXPECT_EQ(dir.read(), old_bytes);
  // Killed at the last moment, the writer leaves its complete new table under the temporary
  // name, never put in place.
  ASSERT_EQ(temporary_files(dir).size(), 1u);
  EXPECT_EQ(read_score_file(dir.path() / *temporary_files(dir).begin())[0].name, "Lost");
  // Names like it that are not the game's are no business of the next one.
  ScoreDir::write_file(dir.path() / "SCORE.DTA.tmp.notes", "mine");

  // The lock died with the writer; the next game takes it and removes the leftover even when
  // its own result ranks below all ten.
  const ScoreDir::Stamp before = dir.stamp();
  const RecordOutcome low = record_result(dir.table(), {"Low", 1, 1, 1});
  EXPECT_EQ(low.position, 0);
  EXPECT_EQ(dir.stamp(), before);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"SCORE.DTA", "SCORE.DTA.tmp.notes"}));

  const RecordOutcome next = record_result(dir.table(), {"Next", 4, 195, 21});
  EXPECT_TRUE(next.write.written) << next.write.failure;
  const ScoreTable now = read_score_file(dir.table());
  EXPECT_EQ(now[0].name, "Next");
  EXPECT_EQ(now[1], filled_table()[0]);
}

TEST(RecordResult, LeftoversOfDeadWritersGoAndAPlantedLinkIsNeverFollowed) {
  ScoreDir dir;
  dir.write(format_score_table(filled_table()));
  ScoreDir elsewhere;
  ScoreDir::write_file(elsewhere.path() / "victim", "keep me");
  // What a game killed before its rename left: a numbered temporary file; and a link planted
  // under the first name this process would give its new file.
  ScoreDir::write_file(dir.path() / "SCORE.DTA.tmp.4242.0", "stale");
  std::filesystem::create_symlink(
      elsewhere.path() / "victim",
      dir.path() / ("SCORE.DTA.tmp." + std::to_string(::getpid()) + ".0"));

  const RecordOutcome outcome = record_result(dir.table(), {"New", 16, 1, 1});
  EXPECT_TRUE(outcome.write.written) << outcome.write.failure;
  EXPECT_EQ(read_score_file(dir.table())[0].name, "New");
  EXPECT_EQ(ScoreDir::read_file(elsewhere.path() / "victim"), "keep me");
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"SCORE.DTA"}));
}

TEST(RecordResult, AGameThatWaitedForTheLockReadsTheTableTheOtherPutInPlace) {
  ScoreDir dir;
  dir.write(format_score_table(filled_table()));
  // This process holds the lock of the table file as another game would, mid-rewrite.
  const int held = ::open(dir.table().c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  ASSERT_TRUE(take_game_lock(held));
  int waiting[2];
  ASSERT_EQ(::pipe(waiting), 0);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // The lock belongs to the open file, which the child would otherwise share.
    ::close(held);
    ::close(waiting[0]);
    bool told = false;
    const auto wait = [&] {
      if (!told && ::write(waiting[1], "w", 1) == 1) told = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return true;
    };
    int code = 99;
    try {
      const RecordOutcome outcome = record_result(dir.table(), {"Late", 9, 1, 1}, wait);
      code = outcome.position == 2 && outcome.write.written ? 0 : 4;
    } catch (...) {
      code = 98;
    }
    ::_exit(code);
  }
  ::close(waiting[1]);
  char byte = 0;
  ASSERT_EQ(::read(waiting[0], &byte, 1), 1) << "the other game never waited for the lock";
  // The holder finishes: its new table goes in under the name, then its lock goes.
  ScoreTable theirs = filled_table();
  ASSERT_EQ(place_result(theirs, {"First", 9, 500, 60}), 1);
  ScoreDir::write_file(dir.path() / "new", format_score_table(theirs));
  std::filesystem::rename(dir.path() / "new", dir.table());
  ::close(held);

  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const ScoreTable now = read_score_file(dir.table());
  EXPECT_EQ(now[0].name, "First");
  EXPECT_EQ(now[1].name, "Late");
  EXPECT_EQ(now[2], filled_table()[0]);
  ::close(waiting[0]);
}

TEST(RecordResult, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  ScoreDir dir;
  dir.write(format_score_table(filled_table()));
  const std::string old_bytes = dir.read();
  const ScoreDir::Stamp before = dir.stamp();

  // A file size limit stands in for a full disk (it holds even for root, unlike a
  // write-protected directory).
  const int status = in_child([&] {
    const rlimit tiny{16, 16};
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &tiny) != 0) return 2;
    const RecordOutcome outcome = record_result(dir.table(), {"New", 16, 1, 1});
    if (outcome.position != 1) return 3;
    if (outcome.write.written) return 4;
    if (outcome.write.failure != "File too large") return 5;
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read(), old_bytes);
  EXPECT_EQ(dir.stamp(), before);
  EXPECT_TRUE(temporary_files(dir).empty());
}

TEST(RecordResult, TwoGamesFinishingTogetherBothKeepTheirResults) {
  ScoreDir dir;
  dir.write(format_score_table(filled_table()));
  int ready[2];
  int go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);

  auto player = [&](const ScoreEntry& result) {
    return [&, result] {
      ::close(go[1]);
      const char here = 'r';
      if (::write(ready[1], &here, 1) != 1) return 2;
      char ignored = 0;
      if (::read(go[0], &ignored, 1) != 0) return 3;  // the barrier opens when go is closed
      RecordHooks hooks;
      // Each holds the table it read for a while: without the lock both would read the old
      // table and the second rewrite would drop the first result.
      hooks.after_read = [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); };
      const RecordOutcome outcome = record_result(dir.table(), result, {}, hooks);
      return outcome.position != 0 && outcome.write.written ? 0 : 4;
    };
  };
  std::vector<pid_t> children;
  for (const ScoreEntry& result : {ScoreEntry{"Ann", 9, 300, 40}, ScoreEntry{"Bob", 8, 250, 35}}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int code = 99;
      try {
        code = player(result)();
      } catch (...) {
        code = 98;
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(ready[1]);
  char byte = 0;
  for (std::size_t i = 0; i < children.size(); ++i) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(go[1]);
  ::close(ready[0]);
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  const ScoreTable now = read_score_file(dir.table());
  EXPECT_EQ(now[0], (ScoreEntry{"Ann", 9, 300, 40}));
  EXPECT_EQ(now[1], (ScoreEntry{"Bob", 8, 250, 35}));
  EXPECT_EQ(now[2], filled_table()[0]);
  EXPECT_EQ(now[9], filled_table()[7]);
}

}  // namespace
}  // namespace kc::test
