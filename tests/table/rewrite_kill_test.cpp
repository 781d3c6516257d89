// Games killed at random moments of the table's rewrite, a thousand times over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "table/result_recording.h"
#include "table/score_dir.h"
#include "table/score_table.h"

namespace kc::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKills = 1000;
constexpr unsigned kSeed = 20261222;

ScoreTable starting_table() {
  ScoreTable table;
  for (int p = 1; p <= kTableSize; ++p) {
    table[static_cast<std::size_t>(p - 1)] = {"P" + std::to_string(p), 4, float(200 - 10 * p), 20};
  }
  return table;
}

// Each writer's result goes to the top, so every rewrite that completes changes the file.
ScoreEntry result_of_writer(int n) {
  return {"W" + std::to_string(n), 16, static_cast<float>(1000 + n), 30};
}

// A game saving its result in a child process. It says on the pipe when it starts, so the
// kill is timed from the rewrite's start and not from the fork.
class Writer {
 public:
  Writer(const ScoreDir& dir, int n) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const char started = 's';
      int code = 0;
      if (::write(fds[1], &started, 1) != 1) code = 97;
      try {
        record_result(dir.table(), result_of_writer(n));
      } catch (...) {
        code = 98;
      }
      ::_exit(code);
    }
    ::close(fds[1]);
    char started = 0;
    const bool told = ::read(fds[0], &started, 1) == 1;
    ::close(fds[0]);
    start_ = Clock::now();
    if (!told) std::abort();
  }
  // Waits for the writer to end and returns how it did (as waitpid reports it).
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return status;
  }
  void kill_after(std::chrono::microseconds delay) {
    std::this_thread::sleep_until(start_ + delay);
    ::kill(pid_, SIGKILL);
  }
  Clock::duration since_start() const { return Clock::now() - start_; }

 private:
  pid_t pid_ = -1;
  Clock::time_point start_;
};

bool finished_normally(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What stands beside SCORE.DTA, by name, with its bytes.
std::map<std::string, std::string> files_beside(const ScoreDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : dir.entries()) {
    if (name != "SCORE.DTA") files[name] = ScoreDir::read_file(dir.path() / name);
  }
  return files;
}

// The median time of `saves` complete saves here, each by a writer left to finish.
void time_a_save(const ScoreDir& dir, int saves, std::chrono::microseconds& median) {
  std::vector<Clock::duration> taken;
  for (int n = 0; n < saves; ++n) {
    Writer writer(dir, -1 - n);
    ASSERT_TRUE(finished_normally(writer.wait()));
    taken.push_back(writer.since_start());
  }
  std::sort(taken.begin(), taken.end());
  median = std::chrono::duration_cast<std::chrono::microseconds>(taken[taken.size() / 2]);
}

// A writer can be killed after its new file has a name and before the rename: no rewrite
// that renames can avoid that moment (an unnamed file cannot be linked over an existing name),
// and the new file is then left under its temporary name. What is left may be nothing else:
// no lock file, no partial file, only the complete new table of a writer killed at that
// moment, and it is gone once the next game has saved.
TEST(RewriteKill, EveryKillLeavesTheOldTableOrTheNewOneAndNoOtherFile) {
  ScoreDir dir;
  dir.write(format_score_table(starting_table()));

  // How long a whole save takes here, so that the kills spread over all of it.
  std::chrono::microseconds save_us{};
  ASSERT_NO_FATAL_FAILURE(time_a_save(dir, 15, save_us));
  ASSERT_TRUE(files_beside(dir).empty()) << "after complete saves";

  std::mt19937 random(kSeed);
  std::uniform_int_distribution<long> moment_us(0, save_us.count() * 5 / 4);
  int killed_mid_save = 0;
  int killed_before_rename = 0;
  // The new tables of the writers killed since the last save that was done.
  std::set<std::string> may_stand_beside;
  for (int n = 0; n < kKills; ++n) {
    const std::string old_bytes = dir.read();
    const ParsedScores old_table = parse_score_text(old_bytes);
    ASSERT_TRUE(old_table.complete());
    ScoreTable new_table = old_table.table;
    ASSERT_EQ(place_result(new_table, result_of_writer(n)), 1);
    const std::string new_bytes = format_score_table(new_table);

    Writer writer(dir, n);
    const std::chrono::microseconds moment(moment_us(random));
    writer.kill_after(moment);
    const int status = writer.wait();
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || finished_normally(status)) << "writer " << n << ": status " << status;
    killed_mid_save += killed ? 1 : 0;
    const std::string when = "kill " + std::to_string(n) + " after " +
                             std::to_string(moment.count()) + " us (seed " + std::to_string(kSeed) +
                             ")";

    const std::string now = dir.read();
    ASSERT_TRUE(now == old_bytes || now == new_bytes)
        << when << " left a table that is neither the old one nor the new one:\n"
        << now;
    if (killed && now == old_bytes) may_stand_beside.insert(new_bytes);
    if (!killed) may_stand_beside.clear();
    const auto beside = files_beside(dir);
    for (const auto& [name, bytes] : beside) {
      EXPECT_TRUE(name.starts_with("SCORE.DTA.tmp.") && may_stand_beside.count(bytes) == 1)
          << when << " left " << name << " beside the table";
    }
    if (!killed) {
      EXPECT_TRUE(beside.empty()) << when << ": a completed save left files beside";
    }
    for (const auto& [name, bytes] : beside) killed_before_rename += bytes == new_bytes ? 1 : 0;
    if (::testing::Test::HasFailure()) return;
  }
  // One more game saves: nothing of the killed ones stays.
  Writer last(dir, kKills);
  ASSERT_TRUE(finished_normally(last.wait()));
  EXPECT_TRUE(files_beside(dir).empty());
  std::printf(
      "%d writers, %d killed before their save was done, %d of them after naming the new file "
      "and before the rename; a save takes %lld us\n",
      kKills, killed_mid_save, killed_before_rename, static_cast<long long>(save_us.count()));
  // The kills must land inside the saves to show anything; most of them do.
  EXPECT_GE(killed_mid_save, kKills / 10);
}

// The table as a reader takes it: the bytes up to the end-of-file byte; and what stands after.
std::pair<std::string, std::string> split_at_end_of_file(const std::string& bytes) {
  const std::size_t end = bytes.find('\x1A');
  if (end == std::string::npos) return {bytes, ""};
  return {bytes.substr(0, end + 1), bytes.substr(end + 1)};
}

// A table under two names is rewritten in place. A writer killed at any moment, the moment
// right after the room for the new bytes was reserved included, leaves the old table or the
// new one, and never zeros after the end-of-file byte.
TEST(RewriteKill, AKilledRewriteInPlaceLeavesNoZerosAfterTheTable) {
  constexpr int kInPlaceKills = 400;
  ScoreDir dir;
  dir.write(format_score_table(starting_table()));
  std::filesystem::create_hard_link(dir.table(), dir.path() / "OTHER.DTA");
  std::chrono::microseconds save_us{};
  ASSERT_NO_FATAL_FAILURE(time_a_save(dir, 9, save_us));
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<long> moment_us(0, save_us.count() * 5 / 4);
  int killed_mid_save = 0;
  for (int n = 0; n < kInPlaceKills; ++n) {
    const std::string old_bytes = dir.read();
    ScoreTable new_table = parse_score_text(old_bytes).table;
    ASSERT_EQ(place_result(new_table, result_of_writer(n)), 1);
    const std::string new_bytes = format_score_table(new_table);
    Writer writer(dir, n);
    const std::chrono::microseconds moment(moment_us(random));
    writer.kill_after(moment);
    const int status = writer.wait();
    killed_mid_save += WIFSIGNALED(status) ? 1 : 0;
    const auto [table, after] = split_at_end_of_file(dir.read());
    const std::string when = "kill " + std::to_string(n) + " after " +
                             std::to_string(moment.count()) + " us (seed " + std::to_string(kSeed) +
                             ")";
    ASSERT_TRUE(table == old_bytes || table == new_bytes) << when << " left:\n" << table;
    ASSERT_EQ(after.find('\0'), std::string::npos) << when << " left zeros after the table";
    // The new table shorter than the old: a kill between its write and the cut leaves the end
    // of the old one behind the end-of-file byte, where no reader looks; never anything else.
    if (!after.empty()) {
      ASSERT_EQ(table, new_bytes) << when;
      ASSERT_TRUE(old_bytes.ends_with(after)) << when;
    }
  }
  std::printf("%d in-place writers, %d killed before their save was done; a save takes %lld us\n",
              kInPlaceKills, killed_mid_save, static_cast<long long>(save_us.count()));
  EXPECT_GE(killed_mid_save, kInPlaceKills / 10);
}

}  // namespace
}  // namespace kc::test
