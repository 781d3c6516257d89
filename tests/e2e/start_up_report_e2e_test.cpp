// The program's one line on stderr when it stops at start-up, about a table it will not use:
// reached through a link another user planted, or missing from a folder whose name holds
// escape sequences. No terminal is needed: the table is looked at before the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/game_in_pane.h"
#include "support/temp_directory.h"
#include "support/test_users.h"
#include "support/tmux_session.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;  // the exit status, or 128 + the signal
  std::string err;
};

// Runs `program` in `folder` with no terminal, after `become` (in the child) when given.
ProgramRun run_program(const fs::path& folder, const std::function<bool()>& become_user = {},
                       const fs::path& program = KC_BINARY) {
  TempDirectory out("kct-out");
  ::chmod(out.path().c_str(), 0777);
  const fs::path err = out.path() / "stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (become_user && !become_user()) ::_exit(90);
    const int null = ::open("/dev/null", O_RDWR);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (null < 0 || err_fd < 0 || ::chdir(folder.c_str()) != 0) ::_exit(91);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(err_fd, 2);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(92);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ProgramRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.err = read_text_file(err);
  return run;
}

TEST(StartUpReport, AFolderNameWithEscapeSequencesReachesTheTerminalAsText) {
  TempDirectory base("kct-names");
  // Retitles the terminal, clears it and turns the text red, were it printed as it is; the
  // last one is the C1 control sequence introducer in UTF-8.
  const std::string name =
      "class\x1b]0;owned\x07\x1b[2J\x1b[31m red\xc2\x9b"
      "1m";
  const fs::path folder = base.path() / name;
  fs::create_directory(folder);
  const ProgramRun run = run_program(folder);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "keycascade: SCORE.DTA not found in " + fs::canonical(base.path()).string() +
                         "/class\\x1b]0;owned\\x07\\x1b[2J\\x1b[31m red\\xc2\\x9b1m; it must "
                         "hold the ten records of the top-ten table.\n");
}

TEST(StartUpReport, ALinkAnotherPlayerPlantedInTheSharedFolderIsRefusedBeforeAnythingIsRead) {
  if (!running_as_root()) GTEST_SKIP() << "only root can make the players and their folders";
  const auto alice = test_user("kctalice", true);
  const auto bob = test_user("kctbob", true);
  ASSERT_TRUE(alice && bob) << "cannot make the test users (useradd)";
  TempDirectory base("kct-class");
  ::chmod(base.path().c_str(), 0755);
  const fs::path shared = base.path() / "typing";
  fs::create_directory(shared);
  ASSERT_EQ(::chown(shared.c_str(), 0, alice->groups.front()), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 02775), 0);
  // Alice's own file of forty lines, which the game would take for a table.
  const fs::path victim = base.path() / "profile";
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "umask 022\n";
  std::ofstream(victim) << forty;
  ASSERT_EQ(::chown(victim.c_str(), alice->uid, alice->gid), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::_exit(become(*bob) && ::symlink(victim.c_str(), (shared / "SCORE.DTA").c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_EQ(status, 0) << "Bob could not plant his link";

  // The build may stand in a folder only root can enter (a checkout in a private temporary
  // folder): Alice runs a copy of the program that she can reach.
  const fs::path program = base.path() / "keycascade";
  fs::copy_file(KC_BINARY, program);
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);

  const ProgramRun run = run_program(
      shared, [&] { return become(*alice); }, program);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "keycascade: SCORE.DTA in " + fs::canonical(shared).string() +
                         " is reached through a symbolic link that another user could have put "
                         "there; a shared table must be a regular file in the shared folder.\n");
  EXPECT_EQ(read_text_file(victim), forty);
}

}  // namespace
}  // namespace kc::test
