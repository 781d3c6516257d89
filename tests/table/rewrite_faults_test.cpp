// The table's rewrite on a disk that fails: every step of the in-place rewrite made to fail
// through the seam of its calls, a name that cannot be replaced by a rename, a folder whose
// path is longer than any path the system takes, and a real file size limit.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/in_child.h"
#include "table/atomic_write.h"
#include "table/result_recording.h"
#include "table/score_dir.h"
#include "table/score_table.h"

namespace kc::test {
namespace {

ScoreTable old_table() {
  ScoreTable table;
  for (int p = 1; p <= kTableSize; ++p) {
    table[static_cast<std::size_t>(p - 1)] = {"Old" + std::to_string(p), 2, float(100 - p), 9};
  }
  return table;
}

// The old table with a new first entry whose name makes the file longer or shorter.
std::string new_bytes(bool grows) {
  ScoreTable table = old_table();
  table[0] = grows ? ScoreEntry{std::string(300, 'G'), 16, 999, 99} : ScoreEntry{"", 1, 1, 1};
  return format_score_table(table);
}

// A disk that breaks in one way, counting the calls made to it. Calls it does not break go
// to the system.
struct FaultyDisk {
  // A full disk: no block past `full_at` bytes of the file can be had. A write that reaches
  // past it is short, the next one fails; a reservation past it is refused, unless the file
  // system cannot reserve at all.
  off_t full_at = -1;
  bool can_reserve = true;
  // The numbered call (from 1) of each kind that fails with `error`; 0 for none, -1 for every
  // call from `from` on.
  int fail_write = 0;
  std::size_t short_first_write = 0;  // the first write stops after this many bytes
  int fail_truncate = 0;
  int fail_sync = 0;
  bool every_write_fails_after_first = false;
  int error = EIO;

  int writes = 0;
  int truncates = 0;
  int syncs = 0;

  FileCalls calls() {
    FileCalls c = system_file_calls();
    c.write_at = [this](int fd, const void* data, std::size_t size, off_t offset) -> ssize_t {
      ++writes;
      if (writes == fail_write || (every_write_fails_after_first && writes > 1)) {
        errno = error;
        return -1;
      }
      if (writes == 1 && short_first_write != 0) size = std::min(size, short_first_write);
      if (full_at >= 0) {
        if (offset >= full_at) {
          errno = ENOSPC;
          return -1;
        }
        size = std::min<std::size_t>(size, static_cast<std::size_t>(full_at - offset));
      }
      return ::pwrite(fd, data, size, offset);
    };
    c.truncate = [this](int fd, off_t length) {
      if (++truncates == fail_truncate) {
        errno = error;
        return -1;
      }
      return ::ftruncate(fd, length);
    };
    c.sync = [this](int fd) {
      if (++syncs == fail_sync) {
        errno = error;
        return -1;
      }
      return ::fsync(fd);
    };
    c.reserve = [this](int fd, off_t length) {
      if (!can_reserve) return EOPNOTSUPP;
      if (full_at >= 0 && length > full_at) return ENOSPC;
      return ::posix_fallocate(fd, 0, length);
    };
    return c;
  }
};

// What the file holds after the rewrite, and the failure as the system words it (empty when
// it was written).
struct Expected {
  FileHolds holds;
  const char* said;
  bool touched = true;  // false: not one byte was written to the file
};
const Expected kWritten{FileHolds::kNewBytes, ""};

struct FaultCase {
  const char* name;
  std::function<void(FaultyDisk&, off_t old_size)> breaks;
  Expected growing;    // when the new table is longer than the old
  Expected shrinking;  // when it is shorter
};

const Expected kNoSpace{FileHolds::kOldBytes, "No space left on device"};
const Expected kNoRoom{FileHolds::kOldBytes, "No space left on device", false};
const Expected kIoErrorOldKept{FileHolds::kOldBytes, "Input/output error"};
const Expected kDamaged{FileHolds::kNeither, "Input/output error"};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class InPlaceRewrite : public testing::TestWithParam<FaultCase> {};

// Whichever step fails, the file is byte for byte the old table or the new one (or, where
// even the old bytes cannot go back, the outcome says it is neither), and the outcome says
// which.
TEST_P(InPlaceRewrite, LeavesTheOldTableOrTheNewOneAndSaysWhich) {
  const FaultCase& c = GetParam();
  for (const bool grows : {true, false}) {
    SCOPED_TRACE(grows ? "the table grows" : "the table shrinks");
    ScoreDir dir;
    const std::string old_bytes = format_score_table(old_table());
    const std::string fresh = new_bytes(grows);
    dir.write(old_bytes);
    const ScoreDir::Stamp before = dir.stamp();
    const UniqueFd fd(::open(dir.table().c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    FileInUse current{fd.get(), 0, {}};
    ASSERT_EQ(::fstat(fd.get(), &current.status), 0);

    FaultyDisk disk;
    c.breaks(disk, static_cast<off_t>(old_bytes.size()));
    const WriteOutcome outcome = rewrite_in_place(current, fresh, disk.calls());

    const Expected& expected = grows ? c.growing : c.shrinking;
    const std::string now = dir.read();
    EXPECT_EQ(outcome.holds, expected.holds);
    EXPECT_EQ(outcome.written, expected.holds == FileHolds::kNewBytes);
    EXPECT_EQ(outcome.failure, expected.said);
    if (!expected.touched) {
      EXPECT_EQ(disk.writes, 0);
    }
    switch (expected.holds) {
      case FileHolds::kOldBytes:
        EXPECT_EQ(now, old_bytes);
        break;
      case FileHolds::kNewBytes:
        EXPECT_EQ(now, fresh);
        break;
      case FileHolds::kNeither:
        EXPECT_NE(now, old_bytes);
        EXPECT_NE(now, fresh);
        break;
    }
    // The same file throughout: a rewrite in place never makes a new one.
    EXPECT_EQ(dir.stamp().inode, before.inode);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InPlaceRewrite,
    testing::Values(
        FaultCase{"NoFault", [](FaultyDisk&, off_t) {}, kWritten, kWritten},
        // The file system refuses the room: nothing is written at all.
        FaultCase{"ReservationRefused", [](FaultyDisk& d, off_t size) { d.full_at = size; },
                  kNoRoom, kWritten},
        // No reservation where the file system has none; the write still succeeds.
        FaultCase{"NoReservationPossible", [](FaultyDisk& d, off_t) { d.can_reserve = false; },
                  kWritten, kWritten},
        // A full disk without reservations: a write that needs a new block stops short and the
        // next one fails; the old bytes, which need no new block, go back. A shorter table
        // needs no new block.
        FaultCase{"ShortWriteThenNoSpace",
                  [](FaultyDisk& d, off_t size) {
                    d.can_reserve = false;
                    d.full_at = size;
                  },
                  kNoSpace, kWritten},
        FaultCase{"ShortWriteThenIoError",
                  [](FaultyDisk& d, off_t) {
                    d.short_first_write = 100;
                    d.fail_write = 2;
                  },
                  kIoErrorOldKept, kIoErrorOldKept},
        FaultCase{"IoErrorBeforeAnyByte", [](FaultyDisk& d, off_t) { d.fail_write = 1; },
                  kIoErrorOldKept, kIoErrorOldKept},
        FaultCase{"TruncateFails", [](FaultyDisk& d, off_t) { d.fail_truncate = 1; },
                  kIoErrorOldKept, kIoErrorOldKept},
        // The bytes are in the file but the disk does not confirm them: no save.
        FaultCase{"SyncFails", [](FaultyDisk& d, off_t) { d.fail_sync = 1; }, kIoErrorOldKept,
                  kIoErrorOldKept},
        // The disk fails for good part way: the old bytes cannot go back, and the outcome
        // does not claim they did.
        FaultCase{"DiskFailsForGood",
                  [](FaultyDisk& d, off_t) {
                    d.short_first_write = 100;
                    d.every_write_fails_after_first = true;
                  },
                  kDamaged, kDamaged}),
    [](const testing::TestParamInfo<FaultCase>& param_info) {
      return std::string(param_info.param.name);
    });

// A game that dies the moment the room is reserved, before its first byte: the file is the
// old table exactly, with nothing after its end.
TEST(InPlaceRewrite, DyingRightAfterTheReservationLeavesTheOldTableExactly) {
  ScoreDir dir;
  const std::string old_bytes = format_score_table(old_table());
  dir.write(old_bytes);
  const std::string fresh = new_bytes(true);
  const int code = exit_code_of(in_child([&] {
    const UniqueFd fd(::open(dir.table().c_str(), O_RDWR | O_CLOEXEC));
    FileInUse current{fd.get(), 0, {}};
    if (!fd.valid() || ::fstat(fd.get(), &current.status) != 0) return 2;
    FileCalls calls = system_file_calls();
    int reserved = 0;
    calls.reserve = [&](int file, off_t length) {
      ++reserved;
      return system_file_calls().reserve(file, length);
    };
    calls.write_at = [&](int, const void*, std::size_t, off_t) -> ssize_t {
      ::_exit(reserved == 1 ? 0 : 3);
    };
    rewrite_in_place(current, fresh, calls);
    return 4;
  }));
  ASSERT_EQ(code, 0);
  EXPECT_EQ(dir.read(), old_bytes);
}

// A table under several names is always rewritten in place; a file size limit below the
// new table's length is a real refusal of the room (it holds even for root).
TEST(InPlaceRewrite, ARealRefusalOfRoomLeavesTheFileUntouched) {
  ScoreDir dir;
  dir.write(format_score_table(old_table()));
  std::filesystem::create_hard_link(dir.table(), dir.path() / "OTHER.DTA");
  const std::string old_bytes = dir.read();
  const ScoreDir::Stamp before = dir.stamp();
  const int code = exit_code_of(in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{old_bytes.size(), old_bytes.size()};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    // Level 16 with a long name: placed first, and the table grows.
    const RecordOutcome outcome = record_result(dir.table(), {std::string(40, 'L'), 16, 1, 1});
    if (outcome.position != 1) return 3;
    if (outcome.write.written || outcome.write.holds != FileHolds::kOldBytes) return 4;
    if (outcome.write.failure != "File too large") return 5;
    return 0;
  }));
  EXPECT_EQ(code, 0);
  // Byte for byte and the same file; the refusal itself may still have touched its time.
  EXPECT_EQ(dir.read(), old_bytes);
  EXPECT_EQ(dir.stamp().inode, before.inode);
  EXPECT_EQ(ScoreDir::read_file(dir.path() / "OTHER.DTA"), old_bytes);
}

TEST(RewriteFile, ANameThatARenameCannotReplaceIsRewrittenInPlace) {
  ScoreDir dir;
  dir.write(format_score_table(old_table()));
  const ScoreDir::Stamp before = dir.stamp();
  const UniqueFd fd(::open(dir.table().c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(fd.valid());
  FileInUse current{fd.get(), 0, {}};
  ASSERT_EQ(::fstat(fd.get(), &current.status), 0);
  FileCalls calls = system_file_calls();
  int renames = 0;
  calls.rename = [&](int, const char*, int, const char*) {
    ++renames;
    errno = EBUSY;
    return -1;
  };
  const std::string fresh = new_bytes(true);
  const WriteOutcome outcome = rewrite_file(dir.place(), current, fresh, {}, calls);
  EXPECT_EQ(renames, 1);
  EXPECT_TRUE(outcome.written) << outcome.failure;
  EXPECT_EQ(dir.read(), fresh);
  EXPECT_EQ(dir.stamp().inode, before.inode);
  // The new file that could not be renamed is gone.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"SCORE.DTA"}));
}

// The new file beside the old one fails on the way: the old table stays byte for byte, the
// same file, and nothing is left beside it.
struct NewFileFault {
  const char* name;
  std::function<void(FaultyDisk&)> breaks;
  const char* said;
};
void PrintTo(const NewFileFault& c, std::ostream* os) {
  *os << c.name;
}

class NewFileRewrite : public testing::TestWithParam<NewFileFault> {};

TEST_P(NewFileRewrite, LeavesTheOldTableAndNoFileBeside) {
  ScoreDir dir;
  const std::string old_bytes = format_score_table(old_table());
  dir.write(old_bytes);
  const ScoreDir::Stamp before = dir.stamp();
  const UniqueFd fd(::open(dir.table().c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(fd.valid());
  FileInUse current{fd.get(), 0, {}};
  ASSERT_EQ(::fstat(fd.get(), &current.status), 0);
  FaultyDisk disk;
  GetParam().breaks(disk);
  bool renamed = false;
  const WriteOutcome outcome = rewrite_file(
      dir.place(), current, new_bytes(true), [&] { renamed = true; }, disk.calls());
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.holds, FileHolds::kOldBytes);
  EXPECT_EQ(outcome.failure, GetParam().said);
  EXPECT_FALSE(renamed) << "a new file that failed came as far as its rename";
  EXPECT_EQ(dir.read(), old_bytes);
  EXPECT_EQ(dir.stamp(), before);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"SCORE.DTA"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, NewFileRewrite,
                         testing::Values(
                             // Part of the bytes go in, then the disk is full.
                             NewFileFault{"ShortWriteThenNoSpace",
                                          [](FaultyDisk& d) {
                                            d.short_first_write = 100;
                                            d.fail_write = 2;
                                            d.error = ENOSPC;
                                          },
                                          "No space left on device"},
                             NewFileFault{"SyncFails", [](FaultyDisk& d) { d.fail_sync = 1; },
                                          "Input/output error"}),
                         [](const testing::TestParamInfo<NewFileFault>& param_info) {
                           return std::string(param_info.param.name);
                         });

// The same with a real bind mount over the name, where this test may make one (root, in a
// mount namespace of its own).
TEST(RewriteFile, ABindMountedTableIsRewrittenInPlace) {
  ScoreDir dir;
  dir.write(format_score_table(old_table()));
  ScoreDir::write_file(dir.path() / "MOUNTED", format_score_table(old_table()));
  const std::string fresh = [] {
    ScoreTable t = old_table();
    place_result(t, {"Bound", 16, 1, 1});
    return format_score_table(t);
  }();
  const int code = exit_code_of(in_child([&] {
    if (::unshare(CLONE_NEWNS) != 0) return 10;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 10;
    if (::mount((dir.path() / "MOUNTED").c_str(), dir.table().c_str(), nullptr, MS_BIND, nullptr) !=
        0) {
      return 10;
    }
    const RecordOutcome outcome = record_result(dir.table(), {"Bound", 16, 1, 1});
    if (!outcome.write.written) return 3;
    if (ScoreDir::read_file(dir.table()) != fresh) return 4;
    return 0;
  }));
  if (code == 10) GTEST_SKIP() << "no bind mount here: " << std::strerror(EPERM);
  EXPECT_EQ(code, 0);
  // The file mounted over the name took the rewrite; the one under it was never touched.
  EXPECT_EQ(ScoreDir::read_file(dir.path() / "MOUNTED"), fresh);
  EXPECT_EQ(dir.read(), format_score_table(old_table()));
}

// Folders nested so deep that the path of the innermost is longer than any path the system
// takes whole, made and removed one step at a time relative to the one above.
class DeepFolder {
 public:
  static constexpr int kDepth = 24;
  explicit DeepFolder(const ScoreDir& base) {
    int folder = ::open(base.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < kDepth && folder >= 0; ++i) {
      folders_.push_back(folder);
      if (::mkdirat(folder, kStep.c_str(), 0755) != 0) return;
      folder = ::openat(folder, kStep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    innermost_ = folder;
  }
  ~DeepFolder() {
    if (innermost_ >= 0) {
      remove_files_in(innermost_);
      ::close(innermost_);
    }
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
      ::unlinkat(*it, kStep.c_str(), AT_REMOVEDIR);
      ::close(*it);
    }
  }
  int innermost() const { return innermost_; }
  std::size_t path_length(const ScoreDir& base) const {
    return base.path().string().size() + kDepth * (kStep.size() + 1);
  }

 private:
  static void remove_files_in(int folder) {
    DIR* entries = ::fdopendir(::dup(folder));
    if (entries == nullptr) return;
    while (const dirent* e = ::readdir(entries)) {
      if (e->d_name[0] != '.') ::unlinkat(folder, e->d_name, 0);
    }
    ::closedir(entries);
  }

  inline static const std::string kStep = std::string(200, 'd');
  std::vector<int> folders_;
  int innermost_ = -1;
};

TEST(RecordResult, SavesInAFolderWhosePathIsLongerThanAnyPathTheSystemTakes) {
  ScoreDir dir;
  const DeepFolder deep(dir);
  ASSERT_GE(deep.innermost(), 0);
  ASSERT_GT(deep.path_length(dir), static_cast<std::size_t>(PATH_MAX));
  const std::string old_bytes = format_score_table(old_table());
  const int code = exit_code_of(in_child([&] {
    if (::fchdir(deep.innermost()) != 0) return 2;
    const int fd = ::open("SCORE.DTA", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 ||
        ::write(fd, old_bytes.data(), old_bytes.size()) != static_cast<ssize_t>(old_bytes.size())) {
      return 3;
    }
    ::close(fd);
    const RecordOutcome outcome = record_result("SCORE.DTA", {"Deep", 16, 1, 1});
    if (!outcome.write.written) {
      std::fprintf(stderr, "not saved: %s\n", outcome.write.failure.c_str());
      return 4;
    }
    if (read_score_file("SCORE.DTA")[0].name != "Deep") return 5;
    // Nothing but the table is left there.
    DIR* entries = ::opendir(".");
    if (entries == nullptr) return 6;
    int others = 0;
    while (const dirent* e = ::readdir(entries)) {
      const std::string name = e->d_name;
      if (name != "." && name != ".." && name != "SCORE.DTA") ++others;
    }
    ::closedir(entries);
    return others == 0 ? 0 : 7;
  }));
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace kc::test
