// A table shared by a class in a group folder (setgid, group-writable), with real users of
// this machine: what a member of the group who means harm can do to another player's files
// through the game, and what someone who may only read the table can do to the saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/in_child.h"
#include "support/temp_directory.h"
#include "support/test_users.h"
#include "table/fatal_error.h"
#include "table/result_recording.h"
#include "table/score_dir.h"
#include "table/score_table.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

ScoreTable class_table() {
  ScoreTable table;
  for (int p = 1; p <= kTableSize; ++p) {
    table[static_cast<std::size_t>(p - 1)] = {"Pupil" + std::to_string(p), 3, float(90 - p), 12};
  }
  return table;
}
const ScoreEntry kAlicesResult{"Alice", 16, 500, 40};

// A file of Alice's own that reads as forty items, one a line, as a shell's start-up file
// of forty lines does.
std::string forty_line_file() {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "export PATH_PART_" + std::to_string(i) + "=/opt/bin\n";
  return text;
}

// What a file is, as far as an attack could change it.
struct FileState {
  std::string bytes;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  ino_t inode = 0;
  bool operator==(const FileState&) const = default;
};
void PrintTo(const FileState& f, std::ostream* os) {
  *os << f.bytes.size() << " bytes, owner " << f.uid << ":" << f.gid << ", mode " << std::oct
      << f.mode << std::dec << ", inode " << f.inode;
}
FileState state_of(const fs::path& file) {
  struct stat status {};
  if (::lstat(file.c_str(), &status) != 0) return {};
  return {ScoreDir::read_file(file), status.st_uid, status.st_gid, status.st_mode & 07777,
          status.st_ino};
}

// The folders of a class: the shared one as the manual sets it up (root's, the players'
// group, 2775) with the table in it, and Alice's home, which only she may write.
class SharedFolder : public testing::Test {
 protected:
  void SetUp() override {
    if (!running_as_root()) GTEST_SKIP() << "only root can make the players and their folders";
    alice_ = test_user("kctalice", true);
    bob_ = test_user("kctbob", true);
    carol_ = test_user("kctcarol", false);
    ASSERT_TRUE(alice_ && bob_ && carol_) << "cannot make the test users (useradd)";
    players_ = alice_->groups.front();
    ::chmod(base_.path().c_str(), 0755);
    fs::create_directory(shared());
    ASSERT_EQ(::chown(shared().c_str(), 0, players_), 0);
    ASSERT_EQ(::chmod(shared().c_str(), 02775), 0);
    fs::create_directory(home());
    ASSERT_EQ(::chown(home().c_str(), alice_->uid, alice_->gid), 0);
    ASSERT_EQ(::chmod(home().c_str(), 0755), 0);
    put_file(victim(), forty_line_file(), alice_->uid, alice_->gid, 0644);
    reset_table();
  }

  fs::path shared() const { return base_.path() / "typing"; }
  fs::path table() const { return shared() / "SCORE.DTA"; }
  fs::path home() const { return base_.path() / "alice"; }
  fs::path victim() const { return home() / ".profile"; }

  // The table as the class left it: Alice's, shared through the group.
  void reset_table() const {
    put_file(shared() / ".fresh", format_score_table(class_table()), alice_->uid, players_, 0664);
    fs::rename(shared() / ".fresh", table());
  }
  static void put_file(const fs::path& file, const std::string& bytes, uid_t uid, gid_t gid,
                       mode_t mode) {
    ScoreDir::write_file(file, bytes);
    ::chown(file.c_str(), uid, gid);
    ::chmod(file.c_str(), mode);
  }

  // Runs `body` as `user` in a child process; its exit code.
  static int as(const TestUser& user, const std::function<int()>& body) {
    return exit_code_of(in_child([&] { return become(user) ? body() : 90; }));
  }

  TempDirectory base_{"kct-class"};
  std::optional<TestUser> alice_, bob_, carol_;
  gid_t players_ = 0;
};

// How Alice's save ended, as an exit code of the child that made it.
enum SaveEnd { kSaved = 0, kNotSaved = 1, kStoppedForALink = 2, kStoppedOtherwise = 3 };

int alices_save(const fs::path& table, std::string* said = nullptr) {
  try {
    const RecordOutcome outcome = record_result(table, kAlicesResult);
    if (said != nullptr) *said = outcome.write.failure;
    return outcome.write.written ? kSaved : kNotSaved;
  } catch (const FatalError& e) {
    const std::string what = e.what();
    return what.find("a symbolic link that another user could have put there") != std::string::npos
               ? kStoppedForALink
               : kStoppedOtherwise;
  }
}

struct LinkCase {
  const char* name;
  bool planted_by_bob;  // else Alice made the link herself
  bool in_alices_home;  // else in the shared folder
  bool to_the_table;    // else to Alice's .profile
  int expected;         // how Alice's save ends
};
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class LinksInTheClass : public SharedFolder, public testing::WithParamInterface<LinkCase> {};

// A link is followed only where nobody but its player could have put it; any other leaves
// what it leads to byte for byte, with its owner and mode, and the game says why.
TEST_P(LinksInTheClass, AreFollowedOnlyWhereNobodyElseCouldHavePutThem) {
  const LinkCase& c = GetParam();
  const fs::path link = (c.in_alices_home ? home() : shared()) / "SCORE.DTA";
  const fs::path target = c.to_the_table ? table() : victim();
  const FileState target_before = state_of(target);
  const TestUser& maker = c.planted_by_bob ? *bob_ : *alice_;
  // Made beside and renamed over the name, as a member replaces the table.
  ASSERT_EQ(as(maker,
               [&] {
                 const fs::path made = link.parent_path() / ".made";
                 if (::symlink(target.c_str(), made.c_str()) != 0) return 1;
                 return ::rename(made.c_str(), link.c_str()) == 0 ? 0 : 2;
               }),
            0);

  EXPECT_EQ(as(*alice_, [&] { return alices_save(link); }), c.expected);
  if (c.expected == kSaved) {
    EXPECT_EQ(read_score_file(target)[0].name, "Alice");
    EXPECT_TRUE(fs::is_symlink(link));
  } else {
    EXPECT_EQ(state_of(target), target_before);
  }
  EXPECT_EQ(state_of(victim()).bytes, forty_line_file());
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinksInTheClass,
    testing::Values(LinkCase{"BobsLinkToAlicesProfile", true, false, false, kStoppedForALink},
                    // Bob could replace even Alice's own link in the group's folder.
                    LinkCase{"AlicesLinkInTheSharedFolder", false, false, false, kStoppedForALink},
                    LinkCase{"AlicesLinkInHerHomeToTheTable", false, true, true, kSaved}),
    [](const testing::TestParamInfo<LinkCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Bob watches the folder and swaps a link to Alice's .profile in under the table's name
// while her game saves: after it read the table (at the read itself, or once it lists the
// folder for leftovers, which the padding makes slow). Her file never changes.
TEST_F(SharedFolder, ALinkSwappedInDuringTheSaveNeverReachesTheVictim) {
  constexpr int kRuns = 300;
  constexpr int kPadding = 2000;
  for (int i = 0; i < kPadding; ++i) {
    ScoreDir::write_file(shared() / ("pad-" + std::to_string(i)), "");
  }
  const FileState victim_before = state_of(victim());
  int swapped_in_time = 0;  // the link was under the name before Alice's save was over
  int victim_changed = 0;
  FileState first_change;
  for (int run = 0; run < kRuns; ++run) {
    reset_table();
    const bool at_listing = run % 2 == 1;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t bob = ::fork();
    if (bob == 0) {
      ::close(ready[0]);
      if (!become(*bob_)) ::_exit(90);
      const int watch = ::inotify_init1(IN_CLOEXEC);
      if (watch < 0 || ::inotify_add_watch(watch, shared().c_str(), IN_OPEN | IN_ACCESS) < 0)
        ::_exit(91);
      const fs::path made = shared() / ".swap";
      if (::symlink(victim().c_str(), made.c_str()) != 0) ::_exit(92);
      if (::write(ready[1], "r", 1) != 1) ::_exit(93);
      bool read_seen = false;
      for (;;) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) ::_exit(94);  // the save never came
        alignas(inotify_event) char events[4096];
        const ssize_t n = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(events + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          const bool table_read =
              (e->mask & IN_ACCESS) != 0 && e->len > 0 && std::string(e->name) == "SCORE.DTA";
          const bool folder_listed = (e->mask & IN_OPEN) != 0 && (e->mask & IN_ISDIR) != 0;
          read_seen = read_seen || table_read;
          if ((!at_listing && table_read) || (at_listing && read_seen && folder_listed)) {
            ::_exit(::rename(made.c_str(), table().c_str()) == 0 ? 0 : 95);
          }
        }
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "Bob never got ready";
    ::close(ready[0]);
    const int alice = as(*alice_, [&] { return alices_save(table()); });
    int status = 0;
    ::waitpid(bob, &status, 0);
    const bool swapped = exit_code_of(status) == 0;
    ASSERT_TRUE(swapped || exit_code_of(status) == 94) << "Bob: " << exit_code_of(status);
    const bool changed = state_of(victim()) != victim_before;
    // In time: the save went wrong one way or the other (refused, or through the link).
    swapped_in_time += swapped && (alice != kSaved || changed) ? 1 : 0;
    if (changed) {
      if (victim_changed++ == 0) first_change = state_of(victim());
      ScoreDir::write_file(victim(), forty_line_file());  // for the next run
      ::chown(victim().c_str(), alice_->uid, alice_->gid);
      ::chmod(victim().c_str(), 0644);
    }
    std::error_code ignored;
    fs::remove(shared() / ".swap", ignored);
  }
  std::printf("%d runs, %d with the link in place before Alice's save was over\n", kRuns,
              swapped_in_time);
  EXPECT_EQ(victim_changed, 0) << "of " << kRuns << " runs; the first time it became "
                               << testing::PrintToString(first_change);
  // The race must be run to show anything: most swaps land inside the save.
  EXPECT_GE(swapped_in_time, kRuns / 10);
}

struct ReaderLock {
  const char* name;
  std::function<bool(int fd)> take;
  // A record lock keeps the save from taking the game's lock: it goes on without, and leaves
  // what stands beside the table, which may be another game's new file.
  bool keeps_the_game_lock_off;
};
void PrintTo(const ReaderLock& c, std::ostream* os) {
  *os << c.name;
}

bool record_lock(int fd, int command, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, command, &lock) == 0;
}

class ReadOnlyLockHolder : public SharedFolder, public testing::WithParamInterface<ReaderLock> {};

// Carol is in no group of the class: she may read the table (0664), never write it. Whatever
// lock she takes on it, Alice's save goes through at once.
TEST_P(ReadOnlyLockHolder, CannotDelayASave) {
  const fs::path beside = shared() / "SCORE.DTA.tmp.4242.0";
  put_file(beside, format_score_table(class_table()), bob_->uid, players_, 0664);
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t carol = ::fork();
  if (carol == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    if (!become(*carol_)) ::_exit(90);
    const int fd = ::open(table().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !GetParam().take(fd)) ::_exit(91);
    if (::write(ready[1], "r", 1) != 1) ::_exit(92);
    char byte = 0;
    (void)::read(done[0], &byte, 1);  // held until the test is over
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char byte = 0;
  const bool holding = ::read(ready[0], &byte, 1) == 1;
  int waits = 0;
  const int alice = holding ? as(*alice_,
                                 [&] {
                                   const auto wait = [&] {
                                     if (++waits > 50) throw std::runtime_error("held up");
                                     return false;
                                   };
                                   const RecordOutcome outcome =
                                       record_result(table(), kAlicesResult, wait);
                                   if (!outcome.write.written) return 1;
                                   return waits == 0 ? 0 : 2;
                                 })
                            : -1;
  ::close(done[1]);
  int status = 0;
  ::waitpid(carol, &status, 0);
  ::close(ready[0]);
  ASSERT_TRUE(holding) << "Carol could not take her lock: " << exit_code_of(status);
  EXPECT_EQ(alice, 0) << "1: not saved, 2: saved after waiting, 98: held up";
  EXPECT_EQ(read_score_file(table())[0].name, "Alice");
  EXPECT_EQ(fs::exists(beside), GetParam().keeps_the_game_lock_off);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, ReadOnlyLockHolder,
    testing::Values(ReaderLock{"FlockExclusive",
                               [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }, false},
                    ReaderLock{"FlockShared",
                               [](int fd) { return ::flock(fd, LOCK_SH | LOCK_NB) == 0; }, false},
                    ReaderLock{"ProcessReadLock",
                               [](int fd) { return record_lock(fd, F_SETLK, F_RDLCK); }, true},
                    ReaderLock{"OpenFileReadLock",
                               [](int fd) { return record_lock(fd, F_OFD_SETLK, F_RDLCK); }, true}),
    [](const testing::TestParamInfo<ReaderLock>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace kc::test
