// The Debian package as a player gets it: built from this tree, unpacked into a scratch root
// (nothing is installed on the system), its files where Debian keeps a game's, its manual
// page clean, and its launcher played in a real pseudo-terminal with a scratch home.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/game_in_pane.h"
#include "support/temp_directory.h"
#include "support/tmux_session.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

const std::string kMenuPrompt = "Enter the number of your choice, and then press the space bar.";
const std::string kCreatedMessage = "keycascade: created ";

// KC_PACKAGE_DIR holds the package (keycascade.deb) and, in root/, what it unpacks to.
const fs::path kPackage = fs::path(KC_PACKAGE_DIR) / "keycascade.deb";
const fs::path kRoot = fs::path(KC_PACKAGE_DIR) / "root";
// Where the package installs, as a path inside the scratch root.
fs::path installed(const std::string& path) {
  return kRoot / fs::path(KC_INSTALL_PREFIX).relative_path() / path;
}
const fs::path kLauncher = installed("games/keycascade");
const fs::path kGame = installed("lib/games/keycascade/keycascade");
const fs::path kInitialTable = installed("share/games/keycascade/SCORE.DTA");
const fs::path kManualPage = installed("share/man/man6/keycascade.6.gz");

std::string played_table() {
  std::string text = "\"Ace\",5,124,30\r\n";
  for (int i = 0; i < 9; ++i) text += "\"\",0,0,0\r\n";
  return text + '\x1a';
}

void write_file(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// One run of the installed launcher in a tmux pane. The script around it sets the home,
// starts in a folder of its own (so nothing may depend on where the player stands), and
// notes the exit status and what went to stderr.
class LauncherRun {
 public:
  LauncherRun(const fs::path& home, const std::string& exports = "",
              const std::string& command = shell_quoted(kLauncher.string())) {
    const fs::path script = notes_.path() / "run.sh";
    std::ofstream(script) << "cd " << shell_quoted(notes_.path().string()) << " || exit 1\n"
                          << "export HOME=" << shell_quoted(home.string()) << "\n"
                          << "unset XDG_DATA_HOME\n"
                          << exports << "\n"
                          << "trap : INT\n"  // Ctrl+C is for the game, not this script
                          << command << " 2> stderr.txt\n"
                          << "echo $? > status\n"
                          << "touch finished\n"
                          << "exec sleep 600\n";
    pane_ = std::make_unique<TmuxSession>(100, 30, "sh " + shell_quoted(script.string()));
  }

  TmuxSession& pane() { return *pane_; }
  bool wait_until_finished() const {
    return eventually([&] { return fs::exists(notes_.path() / "finished"); });
  }
  int exit_status() const { return std::stoi(read_text_file(notes_.path() / "status")); }
  std::string stderr_text() const { return read_text_file(notes_.path() / "stderr.txt"); }
  // What the run left in the folder it started in, beside the script's own notes.
  bool left_score_file_where_it_started() const { return fs::exists(notes_.path() / "SCORE.DTA"); }

  // From the title to the level menu, and 17 there, which ends the game.
  void quit_from_title() {
    ASSERT_TRUE(pane_->wait_for_text(kTitlePrompt, kTitleTimeout)) << dump(pane_->capture());
    pane_->press("Space");
    ASSERT_TRUE(pane_->wait_for_text(kMenuPrompt)) << dump(pane_->capture());
    pane_->type("17");
    pane_->press("Space");
    ASSERT_TRUE(wait_until_finished()) << dump(pane_->capture());
  }

 private:
  TempDirectory notes_;
  std::unique_ptr<TmuxSession> pane_;
};

class InstalledPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kPackage)) << "the package was not built: " << kPackage;
  }
};

class LauncherInTerminal : public InstalledPackage {
 protected:
  void SetUp() override {
    InstalledPackage::SetUp();
    if (HasFatalFailure()) return;
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
  fs::path home() const { return scratch_.path() / "home"; }
  fs::path default_folder() const { return home() / ".local/share/keycascade"; }

  TempDirectory scratch_;
};

bool is_executable(const fs::path& path) {
  return fs::is_regular_file(path) &&
         (fs::status(path).permissions() & fs::perms::others_exec) != fs::perms::none;
}

TEST_F(InstalledPackage, HoldsTheGameWhereDebianKeepsGames) {
  EXPECT_TRUE(is_executable(kLauncher));
  EXPECT_TRUE(is_executable(kGame));
  EXPECT_EQ(read_text_file(kInitialTable), empty_score_file());
  EXPECT_TRUE(fs::is_regular_file(kManualPage));
  for (const char* doc : {"README.md", "LICENSE", "copyright", "changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(installed("share/doc/keycascade") / doc)) << doc;
  }
  // Stripped: no symbol table left in the game.
  const std::string sections = run_command("readelf -S " + shell_quoted(kGame.string()));
  EXPECT_NE(sections.find(".text"), std::string::npos) << sections;
  EXPECT_EQ(sections.find(".symtab"), std::string::npos);
}

TEST_F(InstalledPackage, DeclaresItselfAGameThatNeedsItsLibraries) {
  const std::string deb = shell_quoted(kPackage.string());
  EXPECT_EQ(run_command("dpkg-deb -f " + deb + " Package"), "keycascade\n");
  EXPECT_EQ(run_command("dpkg-deb -f " + deb + " Section"), "games\n");
  // Computed from the binary, so the curses library the game links is among them.
  const std::string depends = run_command("dpkg-deb -f " + deb + " Depends");
  EXPECT_NE(depends.find("libc6"), std::string::npos) << depends;
  EXPECT_NE(depends.find("libncursesw6"), std::string::npos) << depends;
  // SDL2 is loaded when the sound opens, not linked, and the game plays without it.
#ifdef KC_SOUND_THROUGH_SDL2
  EXPECT_EQ(run_command("dpkg-deb -f " + deb + " Recommends"), "libsdl2-2.0-0\n");
  EXPECT_EQ(depends.find("libsdl2"), std::string::npos) << depends;
#endif
  // A synopsis line and a long description below it.
  const std::string description = run_command("dpkg-deb -f " + deb + " Description");
  EXPECT_GE(std::count(description.begin(), description.end(), '\n'), 3) << description;
}

TEST_F(InstalledPackage, ManualPageRendersCleanAndNamesTheInstalledFiles) {
  int status = -1;
  const std::string page = shell_quoted(kManualPage.string());
  const std::string warnings = run_command(
      "LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l " + page + " 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(warnings, "");
  const std::string text = run_command("LC_ALL=C.UTF-8 MANWIDTH=100 man -l " + page);
  for (const char* heading : {"NAME", "SYNOPSIS", "FILES", "EXIT STATUS", "SOUND"}) {
    EXPECT_NE(text.find(heading), std::string::npos) << heading;
  }
  // The paths it tells a player to use are where the package put the files.
  const std::string prefix = KC_INSTALL_PREFIX;
  for (const std::string relative :
       {"/lib/games/keycascade/keycascade", "/share/games/keycascade/SCORE.DTA"}) {
    EXPECT_NE(text.find(prefix + relative), std::string::npos) << relative << "\n" << text;
  }
}

TEST_F(LauncherInTerminal, FirstRunMakesThePlayersFolderAndLaterRunsKeepIt) {
  {
    LauncherRun first(home());
    TmuxSession& pane = first.pane();
    ASSERT_TRUE(pane.wait_for_text(kTitlePrompt, kTitleTimeout)) << dump(pane.capture());
    EXPECT_EQ(read_text_file(default_folder() / "SCORE.DTA"), empty_score_file());
    // The installed game plays: a level begins, and ESC leaves it for the menu.
    pane.press("Space");
    ASSERT_TRUE(pane.wait_for_text(kMenuPrompt)) << dump(pane.capture());
    pane.type("1");
    pane.press("Space");
    ASSERT_TRUE(pane.wait_for_text("name and press the space bar.")) << dump(pane.capture());
    pane.type("Pat");
    pane.press("Space");
    ASSERT_TRUE(pane.wait_for_text("(B/I/A)?")) << dump(pane.capture());
    pane.type("b");
    ASSERT_TRUE(pane.wait_for_text("Place the fingers of your left hand")) << dump(pane.capture());
    pane.press("Escape");
    ASSERT_TRUE(pane.wait_for_text(kMenuPrompt)) << dump(pane.capture());
    pane.type("17");
    pane.press("Space");
    ASSERT_TRUE(first.wait_until_finished()) << dump(pane.capture());
    EXPECT_EQ(first.exit_status(), 0);
    EXPECT_EQ(first.stderr_text(), "");
    // Said once, and it stays on the screen the game gives back.
    EXPECT_NE(pane.capture_text().find(kCreatedMessage + (default_folder() / "SCORE.DTA").string()),
              std::string::npos)
        << dump(pane.capture());
    EXPECT_FALSE(first.left_score_file_where_it_started());
  }

  // As if a level had been played since: the next run must leave the table alone.
  write_file(default_folder() / "SCORE.DTA", played_table());
  LauncherRun second(home());
  second.quit_from_title();
  if (HasFatalFailure()) return;
  EXPECT_EQ(second.exit_status(), 0);
  EXPECT_EQ(read_text_file(default_folder() / "SCORE.DTA"), played_table());
  EXPECT_EQ(second.pane().capture_text().find(kCreatedMessage), std::string::npos)
      << dump(second.pane().capture());
}

TEST_F(LauncherInTerminal, PlaysInXdgDataHomeWhenStartedThroughARelativeLink) {
  const fs::path data_home = scratch_.path() / "data";
  const fs::path link = home() / "bin/keycascade";
  fs::create_directories(link.parent_path());
  // A relative link, as `ln -s` from a player's own bin folder would often make.
  fs::create_symlink(fs::relative(kLauncher, link.parent_path()), link);
  LauncherRun run(home(), "export XDG_DATA_HOME=" + shell_quoted(data_home.string()),
                  shell_quoted(link.string()));
  run.quit_from_title();
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.exit_status(), 0);
  EXPECT_EQ(read_text_file(data_home / "keycascade/SCORE.DTA"), empty_score_file());
  EXPECT_FALSE(fs::exists(default_folder()));
}

// The launcher hands over to the game, so the game's own exit status is the one seen; its own
// failures are status 1 with one line on stderr.
struct Ending {
  const char* name;
  const char* exports;       // shell lines before the launcher runs
  const char* arguments;     // given to the launcher
  const char* file_in_home;  // a plain file made in the home first; empty for none
  const char* key_name;      // pressed at the title; empty for none
  int expected_status;
  const char* in_stderr;  // a piece of the one line the run wrote to stderr; empty for none
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class LauncherEnding : public LauncherInTerminal, public ::testing::WithParamInterface<Ending> {};

TEST_P(LauncherEnding, PassesOnTheStatus) {
  const Ending& ending = GetParam();
  if (*ending.file_in_home != '\0') write_file(home() / ending.file_in_home, "not a folder\n");
  LauncherRun run(home(), ending.exports,
                  shell_quoted(kLauncher.string()) + " " + ending.arguments);
  if (*ending.key_name != '\0') {
    ASSERT_TRUE(run.pane().wait_for_text(kTitlePrompt, kTitleTimeout))
        << dump(run.pane().capture());
    run.pane().press(ending.key_name);
  }
  ASSERT_TRUE(run.wait_until_finished()) << dump(run.pane().capture());
  EXPECT_EQ(run.exit_status(), ending.expected_status);
  const std::string errors = run.stderr_text();
  if (*ending.in_stderr == '\0') {
    EXPECT_EQ(errors, "");
  } else {
    EXPECT_NE(errors.find(ending.in_stderr), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LauncherEnding,
    ::testing::Values(Ending{"CtrlCAtTheTitle", "", "", "", "C-c", 128 + SIGINT, ""},
                      Ending{"UnknownTerminal", "export TERM=kc-no-such-terminal", "", "", "", 1,
                             "\"kc-no-such-terminal\""},
                      Ending{"FolderCannotBeMade", "export XDG_DATA_HOME=\"$HOME/occupied\"", "",
                             "occupied", "", 1, "cannot make the folder"},
                      Ending{"AnOption", "", "--help", "", "", 1, "takes no options"},
                      Ending{"NoHome", "unset HOME", "", "", "", 1, "HOME is not set"},
                      // A damaged table is the game's stop, before the title: status 2.
                      Ending{"ShortTable", "", "", ".local/share/keycascade/SCORE.DTA", "", 2,
                             "keycascade: SCORE.DTA in "}),
    [](const ::testing::TestParamInfo<Ending>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace kc::test
