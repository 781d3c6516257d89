// The real program in a real pseudo-terminal, driven through tmux: the ways a player leaves
// it, terminals it cannot use, and a terminal that is too small. Every run checks that the
// terminal is left exactly as it was found.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_in_pane.h"
#include "support/private_sound_server.h"
#include "support/temp_directory.h"
#include "support/tmux_session.h"

namespace kc::test {
namespace {

const std::string kMenuTitle = "                         KEYCASCADE";
const std::string kMenuPrompt = "Enter the number of your choice, and then press the space bar.";

class TerminalEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  }
};

// Brings the program in `game` to the level menu.
void reach_level_menu(GameInPane& game) {
  ASSERT_TRUE(game.started());
  TmuxSession& pane = game.pane();
  ASSERT_TRUE(game.wait_for_title_prompt()) << dump(pane.capture());
  EXPECT_EQ(pane.display("#{alternate_on}"), "1") << "the program draws on the other screen";
  pane.press("Space");
  ASSERT_TRUE(pane.wait_for_text(kMenuPrompt)) << dump(pane.capture());
}

struct Ending {
  const char* name;
  int signal_number;     // sent to the program; 0 when keys end it
  const char* keys;      // typed at the level menu
  const char* key_name;  // pressed after them, by tmux's name
  int expected_status;
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class LeavingTheProgram : public TerminalEndToEnd, public ::testing::WithParamInterface<Ending> {};

TEST_P(LeavingTheProgram, LeavesTheTerminalAsItWas) {
  const Ending& ending = GetParam();
  GameInPane game;
  reach_level_menu(game);
  if (HasFatalFailure()) return;
  if (ending.signal_number != 0) {
    ASSERT_EQ(kill(game.game_pid(), ending.signal_number), 0);
  } else {
    game.pane().type(ending.keys);
    game.pane().press(ending.key_name);
  }
  ASSERT_TRUE(game.wait_until_finished()) << dump(game.pane().capture());
  EXPECT_EQ(game.exit_status(), ending.expected_status);
  EXPECT_EQ(read_text_file(game.file("stderr.txt")), "");
  game.expect_terminal_as_before();
}

INSTANTIATE_TEST_SUITE_P(Endings, LeavingTheProgram,
                         ::testing::Values(Ending{"MenuChoice17", 0, "17", "Space", 0},
                                           Ending{"CtrlC", 0, "", "C-c", 128 + SIGINT},
                                           Ending{"Sigterm", SIGTERM, "", "", 128 + SIGTERM},
                                           Ending{"Sighup", SIGHUP, "", "", 128 + SIGHUP},
                                           Ending{"Sigquit", SIGQUIT, "", "", 128 + SIGQUIT},
                                           // Every other signal whose default ends a program.
                                           Ending{"Sigusr1", SIGUSR1, "", "", 128 + SIGUSR1},
                                           Ending{"Sigusr2", SIGUSR2, "", "", 128 + SIGUSR2},
                                           Ending{"Sigalrm", SIGALRM, "", "", 128 + SIGALRM},
                                           Ending{"Sigpipe", SIGPIPE, "", "", 128 + SIGPIPE},
                                           Ending{"Sigxcpu", SIGXCPU, "", "", 128 + SIGXCPU},
                                           Ending{"Sigvtalrm", SIGVTALRM, "", "", 128 + SIGVTALRM},
                                           Ending{"Sigprof", SIGPROF, "", "", 128 + SIGPROF},
                                           // A crash: the terminal first, then the fault's end.
                                           Ending{"Sigsegv", SIGSEGV, "", "", 128 + SIGSEGV},
                                           Ending{"Sigabrt", SIGABRT, "", "", 128 + SIGABRT},
                                           Ending{"Sigbus", SIGBUS, "", "", 128 + SIGBUS},
                                           Ending{"Sigfpe", SIGFPE, "", "", 128 + SIGFPE}),
                         [](const ::testing::TestParamInfo<Ending>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Past a file-size limit a write fails with EFBIG, which the save reports; the signal the
// kernel sends with it ends nothing.
TEST_F(TerminalEndToEnd, TheFileSizeSignalEndsNothing) {
  GameInPane game;
  reach_level_menu(game);
  if (HasFatalFailure()) return;
  ASSERT_EQ(kill(game.game_pid(), SIGXFSZ), 0);
  game.pane().type("17");
  game.pane().press("Space");
  ASSERT_TRUE(game.wait_until_finished()) << dump(game.pane().capture());
  EXPECT_EQ(game.exit_status(), 0);
  game.expect_terminal_as_before();
}

// The sound system's client sizes a shared-memory file of 64 MB at start-up: under a smaller
// file-size limit that fails, and the game plays on, silent or through the socket.
TEST_F(TerminalEndToEnd, TheSoundsSetUpUnderAFileSizeLimitLeavesTheGameRunning) {
  if (!PrivateSoundServer::installed()) GTEST_SKIP() << "pulseaudio is not installed";
  const PrivateSoundServer server;
  ASSERT_TRUE(server.ready()) << "the sound server did not start";
  const std::string folder = shell_quoted(server.folder().string());
  Launch launch;
  launch.command_prefix = "env PULSE_SERVER=" + shell_quoted(server.address()) + " HOME=" + folder +
                          " XDG_RUNTIME_DIR=" + folder + " prlimit --fsize=1000000 --";
  GameInPane game(launch);
  reach_level_menu(game);
  if (HasFatalFailure()) return;
  game.pane().type("17");
  game.pane().press("Space");
  ASSERT_TRUE(game.wait_until_finished()) << dump(game.pane().capture());
  EXPECT_EQ(game.exit_status(), 0);
  EXPECT_EQ(read_text_file(game.file("stderr.txt")), "");
  game.expect_terminal_as_before();
}

TEST_F(TerminalEndToEnd, CentresTheScreenInALargerTerminal) {
  GameInPane game;  // 100 x 30: the screen starts at row 3, column 11
  reach_level_menu(game);
  if (HasFatalFailure()) return;
  const std::vector<std::string> lines = game.pane().capture();
  ASSERT_GE(lines.size(), 25u);
  EXPECT_EQ(lines[2], std::string(10, ' ') + kMenuTitle) << dump(lines);
  EXPECT_EQ(lines[22], std::string(10, ' ') + kMenuPrompt) << dump(lines);
  game.pane().type("17");
  game.pane().press("Space");
  ASSERT_TRUE(game.wait_until_finished());
}

TEST_F(TerminalEndToEnd, RingsTheTerminalBellForABeep) {
  // Without a sound system a beep is the terminal bell; the audio library is kept from
  // finding one, so the test hears the bell whatever the machine has.
  GameInPane game(Launch{"env SDL_AUDIODRIVER=kc-no-such-driver", "", 100, 30});
  reach_level_menu(game);
  if (HasFatalFailure()) return;
  TmuxSession& pane = game.pane();
  // tmux flags a bell only in a window that is not the current one.
  pane.command("new-window -d -t kc:1 'sleep 600'");
  pane.command("select-window -t kc:1");
  EXPECT_EQ(pane.display("#{window_bell_flag}"), "0");
  pane.type("99");  // not a level: the menu beeps and asks again
  pane.press("Space");
  ASSERT_TRUE(pane.wait_for_text("YOU MUST ENTER A NUMBER FROM 1 TO 17")) << dump(pane.capture());
  EXPECT_TRUE(eventually([&] { return pane.display("#{window_bell_flag}") == "1"; }));
  pane.type("17");
  pane.press("Space");
  ASSERT_TRUE(game.wait_until_finished());
  EXPECT_EQ(game.exit_status(), 0);
}

TEST_F(TerminalEndToEnd, TakesAccentedLettersAsTheirPcCharacters) {
  // A name typed on a keyboard with accents: UTF-8 from the terminal becomes the PC
  // character, and the echo shows it again as the same letter.
  GameInPane game;
  reach_level_menu(game);
  if (HasFatalFailure()) return;
  TmuxSession& pane = game.pane();
  pane.type("3");
  pane.press("Space");
  ASSERT_TRUE(pane.wait_for_text("Type in your (first or last) name and press the space bar."))
      << dump(pane.capture());
  pane.type("Zo\u00e9\u20ac\u00fc");  // the euro sign has no PC character and is dropped
  ASSERT_TRUE(pane.wait_for_screen([](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (line == std::string(10, ' ') + "Zo\u00e9\u00fc") return true;
    }
    return false;
  })) << dump(pane.capture());
}

struct Unusable {
  const char* name;
  Launch launch;
  const char* message;  // what the one line on stderr says
};
// A case prints as its name, in the test list and in failure messages alike.
void PrintTo(const Unusable& c, std::ostream* os) {
  *os << c.name;
}

class UnusableTerminal : public TerminalEndToEnd, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusableTerminal, SaysSoInOneLineAndLeavesTheTerminalAlone) {
  const Unusable& c = GetParam();
  GameInPane game(c.launch);
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(game.wait_until_finished()) << dump(game.pane().capture());
  EXPECT_NE(game.exit_status(), 0);
  const std::vector<std::string> lines = game.stderr_lines();
  ASSERT_EQ(lines.size(), 1u) << read_text_file(game.file("stderr.txt"));
  EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
  game.expect_terminal_as_before();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, UnusableTerminal,
    ::testing::Values(
        Unusable{"UnknownType",
                 {"env TERM=unknown-terminal-xyz", ""},
                 "keycascade: the terminal type \"unknown-terminal-xyz\" is unknown"},
        // A type that would retitle the terminal and turn it red is named as text.
        Unusable{"TypeWithEscapes",
                 {"env TERM=\"$(printf 'kct\\033]0;owned\\007\\033[31m')\"", ""},
                 "keycascade: the terminal type \"kct\\x1b]0;owned\\x07\\x1b[31m\" is unknown"},
        Unusable{"NoType", {"env -u TERM", ""}, "keycascade: the terminal type is not set"},
        Unusable{"CannotPlaceTheCursor", {"env TERM=dumb", ""}, "cannot place the cursor"},
        Unusable{"OutputNotATerminal",
                 {"", "> /dev/null"},
                 "keycascade: standard output is not a terminal"}),
    [](const ::testing::TestParamInfo<Unusable>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(TerminalUnavailable, InputNotATerminalIsOneLineAndAFailure) {
  TempDirectory dir;
  int status = 0;
  const std::string err = (dir.path() / "stderr.txt").string();
  std::ofstream(dir.path() / "SCORE.DTA", std::ios::binary) << empty_score_file();
  run_command("cd " + shell_quoted(dir.path().string()) + " && " + shell_quoted(KC_BINARY) +
                  " < /dev/null > /dev/null 2> " + shell_quoted(err),
              &status);
  EXPECT_NE(status, 0);
  EXPECT_EQ(read_text_file(err), "keycascade: standard input is not a terminal\n");
}

// The bytes a process has read so far, from any file; -1 where /proc does not tell.
long bytes_read_by(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = 0;
  while (io >> name >> value) {
    if (name == "rchar:") return value;
  }
  return -1;
}

TEST_F(TerminalEndToEnd, WaitsForATerminalLargeEnoughAndDropsKeysBehindTheNotice) {
  GameInPane game(Launch{"", "", 70, 20});
  ASSERT_TRUE(game.started());
  TmuxSession& pane = game.pane();
  ASSERT_TRUE(pane.wait_for_text("Keycascade needs a terminal of at least 80 x 25;"))
      << dump(pane.capture());
  EXPECT_NE(pane.capture_text().find("this one is 70 x 20."), std::string::npos)
      << dump(pane.capture());
  EXPECT_EQ(pane.capture_text().find(kTitlePrompt), std::string::npos);

  // Still too small one way: the notice follows the size.
  pane.resize(90, 24);
  ASSERT_TRUE(pane.wait_for_text("this one is 90 x 24.")) << dump(pane.capture());

  // Large enough, the screen shows again where the game has got to: the title plays on to its
  // prompt.
  pane.resize(100, 30);
  ASSERT_TRUE(game.wait_for_title_prompt()) << dump(pane.capture());

  // Behind the notice the player sees nothing of the game, so what is typed there is dropped:
  // the space bar does not leave the title prompt. The window grows only once the game has
  // read the key, and the title prompt is then still what it shows.
  pane.resize(90, 24);
  ASSERT_TRUE(pane.wait_for_text("this one is 90 x 24.")) << dump(pane.capture());
  const long before = bytes_read_by(game.game_pid());
  if (before < 0) GTEST_SKIP() << "no count of the bytes a process read on this system";
  pane.press("Space");
  ASSERT_TRUE(eventually([&] { return bytes_read_by(game.game_pid()) > before; }));
  pane.resize(100, 30);
  ASSERT_TRUE(game.wait_for_title_prompt()) << dump(pane.capture());
  EXPECT_EQ(pane.capture_text().find(kMenuPrompt), std::string::npos) << dump(pane.capture());
  // Seen again, the game takes keys again.
  pane.press("Space");
  ASSERT_TRUE(pane.wait_for_text(kMenuPrompt)) << dump(pane.capture());
  const std::vector<std::string> lines = pane.capture();
  EXPECT_EQ(pane.capture_text().find("needs a terminal"), std::string::npos) << dump(lines);
  EXPECT_EQ(lines[2], std::string(10, ' ') + kMenuTitle) << dump(lines);

  pane.type("17");
  pane.press("Space");
  ASSERT_TRUE(game.wait_until_finished());
  EXPECT_EQ(game.exit_status(), 0);
  game.expect_terminal_as_before();
}

TEST_F(TerminalEndToEnd, APastedFloodAtTheNamePromptLeavesTheGameDeafOnlyForAMoment) {
  // Past the 79th key each one beeps, and once the sound queue is full the game waits for
  // room: all but a PC's type-ahead of what the terminal sends meanwhile is dropped, so the
  // space that ends the name is soon answered, not after every pasted key has beeped.
  GameInPane game;
  reach_level_menu(game);
  if (HasFatalFailure()) return;
  TmuxSession& pane = game.pane();
  pane.type("3");
  pane.press("Space");
  ASSERT_TRUE(pane.wait_for_text("Type in your (first or last) name and press the space bar."))
      << dump(pane.capture());
  pane.type(std::string(5'000, 'x'));
  ASSERT_TRUE(pane.wait_for_text(std::string(79, 'x'))) << dump(pane.capture());
  // A space typed while the type-ahead is still full is lost like the rest, as on a PC: the
  // player presses it again until the game answers.
  const std::string question = "Are you a Beginning, Intermediate or Advanced touch typist";
  EXPECT_TRUE(eventually(
      [&] {
        pane.press("Space");
        return pane.wait_for_text(question, std::chrono::seconds(2));
      },
      std::chrono::seconds(60)))
      << dump(pane.capture());
  pane.type("b");
  pane.press("Escape");
  ASSERT_TRUE(pane.wait_for_text(kMenuPrompt, std::chrono::seconds(30))) << dump(pane.capture());
  pane.type("17");
  pane.press("Space");
  ASSERT_TRUE(game.wait_until_finished());
  EXPECT_EQ(game.exit_status(), 0);
}

}  // namespace
}  // namespace kc::test
