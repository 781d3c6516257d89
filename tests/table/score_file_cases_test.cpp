// Every kind of thing that can stand under the table's name, each in a scratch folder of
// its own, recorded into by a game in a child process: what the game does (replace the
// file, rewrite it in place, keep it and say it was not saved, or stop), and what the
// folders hold afterwards, file by file.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "table/fatal_error.h"
#include "table/result_recording.h"
#include "table/score_dir.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

// Root may write any file, so the cases about permissions run the game as this player.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
bool running_as_root() {
  return ::geteuid() == 0;
}
uid_t player_uid() {
  return running_as_root() ? kNobody : ::geteuid();
}
gid_t player_gid() {
  return running_as_root() ? kNoGroup : ::getegid();
}

ScoreTable old_table() {
  ScoreTable table;
  for (int p = 1; p <= kTableSize; ++p) {
    table[static_cast<std::size_t>(p - 1)] = {"Old" + std::to_string(p), 2, float(100 - p), 9};
  }
  return table;
}
const std::string kOldBytes = format_score_table(old_table());
const ScoreEntry kResult{"New", 16, 999, 99};

// What one entry of a folder is, as far as a rewrite may change it.
struct Entry {
  std::string kind;  // "file", "link -> target", "fifo", "directory", "other"
  std::string bytes;
  ino_t inode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  bool operator==(const Entry&) const = default;
};
using Listing = std::map<std::string, Entry>;  // "folder/name" -> entry

void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.kind << " inode " << e.inode << " owner " << e.uid << ":" << e.gid << " mode "
      << std::oct << e.mode << std::dec << " " << e.bytes.size() << " bytes";
}

// A base folder with the game's folder and a shared one beside it (for link targets).
class Folders {
 public:
  Folders() {
    fs::permissions(base_.path(), fs::perms(0755));
    for (const char* folder : {"game", "shared"}) {
      fs::create_directory(path(folder));
      own(folder);
    }
  }
  ~Folders() {
    // Back to writable, so that the scratch folder can go.
    for (const char* folder : {"game", "shared"}) ::chmod(path(folder).c_str(), 0755);
  }

  fs::path path(const std::string& relative) const { return base_.path() / relative; }
  fs::path table() const { return path("game/SCORE.DTA"); }

  void file(const std::string& relative, const std::string& bytes, mode_t mode) const {
    ScoreDir::write_file(path(relative), bytes);
    own(relative);
    ::chmod(path(relative).c_str(), mode);
  }
  void link(const std::string& relative, const std::string& target) const {
    fs::create_symlink(target, path(relative));
  }
  void own(const std::string& relative, uid_t uid, gid_t gid) const {
    ::lchown(path(relative).c_str(), uid, gid);
  }
  void own(const std::string& relative) const { own(relative, player_uid(), player_gid()); }
  // A folder only the game's own user may change, where its links are followed.
  void own_by_game(const std::string& relative) const { own(relative, ::geteuid(), ::getegid()); }

  Listing list() const {
    Listing listing;
    for (const char* folder : {"game", "shared"}) {
      for (const auto& e : fs::directory_iterator(path(folder))) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        Entry entry{"other", "", st.st_ino, st.st_uid, st.st_gid, st.st_mode & 07777};
        if (S_ISREG(st.st_mode)) {
          entry.kind = "file";
          entry.bytes = ScoreDir::read_file(e.path());
        } else if (S_ISLNK(st.st_mode)) {
          entry.kind = "link -> " + fs::read_symlink(e.path()).string();
          entry.mode = 0;
        } else if (S_ISFIFO(st.st_mode)) {
          entry.kind = "fifo";
        } else if (S_ISDIR(st.st_mode)) {
          entry.kind = "directory";
        }
        listing[std::string(folder) + "/" + e.path().filename().string()] = entry;
      }
    }
    return listing;
  }

 private:
  ScoreDir base_;
};

enum class Expect {
  kReplaced,  // a new file with the new table under the name the table is at
  kInPlace,   // the same file, holding the new table
  kNotSaved,  // everything as it was, the failure reported
  kStopped,   // everything as it was, the game stopped with a report
};

struct FileCase {
  const char* name;
  std::function<void(const Folders&)> make;
  Expect expect;
  // Where the table is, for the two ways of writing it; else words of the report.
  std::string where_or_words;
  bool as_player = false;   // the game runs as an ordinary player, not root
  bool needs_root = false;  // the fixture gives files to other owners
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

// Runs the game's recording in a child process and returns what it said: "written",
// "not saved: <why>", "stopped: <report>", or why it could not run.
std::string record_in_child(const fs::path& table, bool as_player) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    // A game that hangs on the file fails the test instead of holding the suite.
    ::alarm(20);
    std::string said;
    if (as_player && running_as_root() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0)) {
      said = "cannot become a player";
    } else {
      try {
        const RecordOutcome outcome = record_result(table, kResult);
        said = outcome.position != 1   ? "not placed"
               : outcome.write.written ? "written"
                                       : "not saved: " + outcome.write.failure;
      } catch (const FatalError& e) {
        said = std::string("stopped: ") + e.what();
      }
    }
    if (::write(pipe_fds[1], said.data(), said.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the game ended with status " + std::to_string(status);
  return said;
}

class ScoreFileCases : public testing::TestWithParam<FileCase> {};

TEST_P(ScoreFileCases, DoWhatTheFileAllowsAndLeaveNothingElse) {
  const FileCase& c = GetParam();
  if (c.needs_root && !running_as_root()) GTEST_SKIP() << "only root can give files away";
  Folders folders;
  c.make(folders);
  const Listing before = folders.list();

  const std::string said = record_in_child(folders.table(), c.as_player);
  ASSERT_NE(said, "cannot become a player");
  const Listing after = folders.list();

  if (c.expect == Expect::kNotSaved || c.expect == Expect::kStopped) {
    const std::string prefix = c.expect == Expect::kNotSaved ? "not saved: " : "stopped: ";
    EXPECT_TRUE(said.starts_with(prefix)) << said;
    EXPECT_NE(said.find(c.where_or_words), std::string::npos) << said;
    EXPECT_EQ(after, before);
    return;
  }
  ASSERT_EQ(said, "written");
  // Nothing came or went: links are still links, no temporary file stayed.
  Listing expected = before;
  const ino_t old_inode = expected.at(c.where_or_words).inode;
  const std::string new_bytes = format_score_table([] {
    ScoreTable t = old_table();
    std::move_backward(t.begin(), t.end() - 1, t.end());
    t[0] = kResult;
    return t;
  }());
  // Every name of the file holds the new table (a hard link shares the rewrite in place).
  for (auto& [name, entry] : expected) {
    if (entry.kind == "file" && entry.inode == old_inode) entry.bytes = new_bytes;
  }
  Entry& table = expected.at(c.where_or_words);
  const Entry& now = after.at(c.where_or_words);
  if (c.expect == Expect::kReplaced) {
    EXPECT_NE(now.inode, old_inode) << "the file was not replaced";
    table.inode = now.inode;
    // Owner and permissions stay; the special bits do not come along to a new file.
    table.mode &= 0777;
  }
  EXPECT_EQ(after, expected);
}

// The usual file, with the permissions of a table shared by a group.
void regular(const Folders& f) {
  f.file("game/SCORE.DTA", kOldBytes, 0664);
}
void shared_target(const Folders& f) {
  f.file("shared/TABLE", kOldBytes, 0664);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ScoreFileCases,
    testing::Values(
        FileCase{"RegularFile", regular, Expect::kReplaced, "game/SCORE.DTA"},
        FileCase{"SymbolicLink",
                 [](const Folders& f) {
                   shared_target(f);
                   f.own_by_game("game");
                   f.link("game/SCORE.DTA", "../shared/TABLE");
                 },
                 Expect::kReplaced, "shared/TABLE"},
        FileCase{"LinkToALink",
                 [](const Folders& f) {
                   shared_target(f);
                   f.own_by_game("game");
                   f.own_by_game("shared");
                   f.link("shared/LINK", "TABLE");
                   f.link("game/SCORE.DTA", f.path("shared/LINK").string());
                 },
                 Expect::kReplaced, "shared/TABLE"},
        // Links nobody but the game's user could have put there are followed; any other is
        // refused, and nothing is read through it.
        FileCase{"LinkInAStickyFolderOthersMayWrite",
                 [](const Folders& f) {
                   shared_target(f);
                   f.own_by_game("game");
                   ::chmod(f.path("game").c_str(), 01777);
                   f.link("game/SCORE.DTA", "../shared/TABLE");
                 },
                 Expect::kReplaced, "shared/TABLE"},
        FileCase{"LinkInAFolderOthersMayWrite",
                 [](const Folders& f) {
                   shared_target(f);
                   f.own_by_game("game");
                   ::chmod(f.path("game").c_str(), 0777);
                   f.link("game/SCORE.DTA", "../shared/TABLE");
                 },
                 Expect::kStopped, "a symbolic link that another user could have put there"},
        FileCase{"LinkInAFolderOfAnotherUser",
                 [](const Folders& f) {
                   shared_target(f);
                   f.link("game/SCORE.DTA", "../shared/TABLE");
                 },
                 Expect::kStopped, "a symbolic link that another user could have put there", false,
                 true},
        FileCase{"LinkOfAnotherUser",
                 [](const Folders& f) {
                   shared_target(f);
                   f.own_by_game("game");
                   f.link("game/SCORE.DTA", "../shared/TABLE");
                   f.own("game/SCORE.DTA", kNobody, kNoGroup);
                 },
                 Expect::kStopped, "a symbolic link that another user could have put there", false,
                 true},
        FileCase{"HardLinkedFile",
                 [](const Folders& f) {
                   shared_target(f);
                   fs::create_hard_link(f.path("shared/TABLE"), f.table());
                 },
                 Expect::kInPlace, "shared/TABLE"},
        FileCase{"Fifo", [](const Folders& f) { ::mkfifo(f.table().c_str(), 0666); },
                 Expect::kStopped, "is not a regular file"},
        FileCase{"Directory", [](const Folders& f) { fs::create_directory(f.table()); },
                 Expect::kStopped, "is not a regular file"},
        FileCase{"LinkToDevZero",
                 [](const Folders& f) {
                   f.own_by_game("game");
                   f.link("game/SCORE.DTA", "/dev/zero");
                 },
                 Expect::kStopped, "is not a regular file"},
        FileCase{"Missing", [](const Folders&) {}, Expect::kStopped, "SCORE.DTA not found in"},
        FileCase{"LinkToNothing",
                 [](const Folders& f) {
                   f.own_by_game("game");
                   f.link("game/SCORE.DTA", "../shared/gone");
                 },
                 Expect::kStopped, "SCORE.DTA not found in"},
        FileCase{"TooLarge",
                 [](const Folders& f) {
                   f.file("game/SCORE.DTA", "\"" + std::string(kMaxScoreFileBytes, 'x'), 0664);
                 },
                 Expect::kStopped, "holds more than 65536 bytes before its last item"},
        FileCase{"Unreadable", [](const Folders& f) { f.file("game/SCORE.DTA", kOldBytes, 0200); },
                 Expect::kStopped, "cannot be read (Permission denied)", true},
        FileCase{"ReadOnlyFileInAWritableFolder",
                 [](const Folders& f) { f.file("game/SCORE.DTA", kOldBytes, 0444); },
                 Expect::kNotSaved, "Permission denied", true},
        FileCase{"WritableFileInAReadOnlyFolder",
                 [](const Folders& f) {
                   regular(f);
                   ::chmod(f.path("game").c_str(), 0555);
                 },
                 Expect::kInPlace, "game/SCORE.DTA", true},
        FileCase{"OwnerAndModeKept",
                 [](const Folders& f) {
                   f.file("game/SCORE.DTA", kOldBytes, 0640);
                   f.own("game/SCORE.DTA", kNobody + 1, kNoGroup - 1);
                 },
                 Expect::kReplaced, "game/SCORE.DTA", false, true},
        FileCase{"SpecialBitsDropped",
                 [](const Folders& f) { f.file("game/SCORE.DTA", kOldBytes, 07755); },
                 Expect::kReplaced, "game/SCORE.DTA", false, true},
        // The player may write the file through its group but may not give a new file to
        // its owner: the file is rewritten in place and stays its owner's.
        FileCase{"SomeoneElsesFileSharedThroughItsGroup",
                 [](const Folders& f) {
                   regular(f);
                   f.own("game/SCORE.DTA", 0, kNoGroup);
                 },
                 Expect::kInPlace, "game/SCORE.DTA", true, true}),
    [](const testing::TestParamInfo<FileCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace kc::test
