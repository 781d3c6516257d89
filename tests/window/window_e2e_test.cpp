// The window program on an X server of the test's own (Xvfb): its window found, keys typed as
// real X events (xdotool), and what it shows read back from the window's pixels. The game runs
// in real time, so every step waits for what the window shows, never for a fixed time.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/temp_directory.h"
#include "support/tmux_session.h"
#include "support/x_display.h"
#include "window/window_game.h"
#include "window/window_level.h"

namespace kc::test {
namespace {

using std::chrono::seconds;

constexpr std::uint32_t kGrey = 0xAAAAAA;

class WindowProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = first_missing({"Xvfb", "xdotool"})) {
      GTEST_SKIP() << *missing << " is not installed";
    }
    display_.emplace();
    ASSERT_TRUE(display_->started()) << "Xvfb did not start";
  }

  // Starts the program and waits for its window.
  WindowGame& start(const std::optional<std::string>& score_file = empty_table()) {
    game_.emplace(&*display_, score_file, KC_WINDOW_BINARY);
    // Fatal, so that the caller's HasFatalFailure() stops a test with no window to read.
    [&] { ASSERT_TRUE(game_->wait_for_window(seconds(20))) << game_->stderr_text(); }();
    return *game_;
  }

  std::optional<XDisplay> display_;
  std::optional<WindowGame> game_;
};

TEST_F(WindowProgram, TitleEndsWithOnlyItsPromptLitInTheScreensGreyAtTwiceTheSize) {
  WindowGame& game = start();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wait_for_row(game, 24, kTitlePrompt, kTitleTimeout));
  const XDisplay::Picture picture = game.picture();
  // Room for twice the screen on this 1920 x 1080 desktop.
  EXPECT_EQ(picture.width, 1280);
  EXPECT_EQ(picture.height, 800);
  std::set<std::uint32_t> colours;
  int lit_outside_prompt = 0;
  const int prompt_top = 23 * 16 * 2;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t pixel = picture.at(x, y);
      colours.insert(pixel);
      if (pixel != 0 && (y < prompt_top || y >= prompt_top + 32)) ++lit_outside_prompt;
    }
  }
  EXPECT_EQ(colours, (std::set<std::uint32_t>{0x000000, kGrey})) << "no smoothing, no other hue";
  EXPECT_EQ(lit_outside_prompt, 0) << game.screen().dump();
}

// The processes the test is the parent or reaper of (see below), but for `keep`: each is named
// and ended.
std::vector<std::string> end_children_but(pid_t keep) {
  std::vector<std::string> found;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream list(task.path() / "children");
    for (pid_t pid = 0; list >> pid;) {
      if (pid == keep) continue;
      found.push_back(std::to_string(pid) + " " +
                      read_text_file("/proc/" + std::to_string(pid) + "/comm"));
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
  return found;
}

TEST_F(WindowProgram, MenuFollowsTheSpaceBarAndComposedLettersReachTheName) {
  // Whatever the game starts and leaves running (a session bus for the display, say) becomes
  // the test's child, to be seen when the game has ended.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  WindowGame& game = start();
  if (HasFatalFailure()) return;
  go_to_the_name_of_level_one(game);
  if (HasFatalFailure()) return;
  // Letters xdotool types as their own key symbols, as a keyboard with dead keys or an input
  // method hands them over: each comes as its byte of the PC set (137 and 130).
  game.type("Zo\u00eb\u00e9");
  WindowScreen last;
  EXPECT_TRUE(game.wait_for(
      [](const WindowScreen& s) {
        for (const std::string& row : s.rows) {
          if (row.find("Zo\x89\x82") != std::string::npos) return true;
        }
        return false;
      },
      last))
      << last.dump();
  // Ctrl+C in the window ends the game as it does in the terminal.
  game.press("ctrl+c");
  EXPECT_EQ(game.wait_for_exit(seconds(10)), 0);
  EXPECT_EQ(game.stderr_text(), "");
  EXPECT_EQ(read_text_file(game.directory() / "SCORE.DTA"), empty_table());
  EXPECT_EQ(end_children_but(display_->server_pid()), std::vector<std::string>{})
      << "still running after the game";
}

TEST_F(WindowProgram, LevelPlayedThroughReachesTheTableAndTheCloseButtonLeavesItWhole) {
  WindowGame& game = start();
  if (HasFatalFailure()) return;
  PlayedLevel played;
  play_level_to_table(game, played);
  if (HasFatalFailure()) return;

  // The close button, as a desktop's frame sends it, while the table shows.
  display_->close(game.window());
  EXPECT_EQ(game.wait_for_exit(seconds(10)), 0);
  EXPECT_EQ(game.stderr_text(), "");
  EXPECT_EQ(read_text_file(game.directory() / "SCORE.DTA"), played.table_file());
}

TEST(WindowProgramWithoutADisplay, SaysSoInOneLineAndFails) {
  WindowGame game(nullptr, empty_table(), KC_WINDOW_BINARY);
  const std::optional<int> status = game.wait_for_exit(seconds(20));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  const std::string error = game.stderr_text();
  EXPECT_TRUE(std::regex_match(error, std::regex("keycascade-window: no display to open a window "
                                                 "on \\(.*\\)\n")))
      << error;
}

}  // namespace
}  // namespace kc::test

namespace kc::test {
namespace {

TEST(WindowProgramWithoutSdl, SaysSoInOneLineAndFails) {
  // SDL2's library hidden behind an empty file, in a mount namespace of the test's own (which
  // takes root; elsewhere the test is skipped).
  std::string library = run_command("ldconfig -p | awk '/libSDL2-2.0.so.0 /{ print $NF; exit }'");
  while (!library.empty() && library.back() == '\n') library.pop_back();
  if (library.empty()) GTEST_SKIP() << "SDL2 is not installed at all";
  const TempDirectory dir("kc-window-no-sdl");
  std::ofstream(dir.path() / "SCORE.DTA", std::ios::binary) << empty_table();
  int status = -1;
  run_command(
      "unshare -m sh -c 'mount --bind /dev/null \"$1\" 2>/dev/null || exit 77; cd \"$2\" && "
      "DISPLAY=:0 exec \"$3\" 2>stderr.txt' - " +
          shell_quoted(library) + " " + shell_quoted(dir.path().string()) + " " +
          shell_quoted(KC_WINDOW_BINARY) + " 2>/dev/null",
      &status);
  if (status == 77 || (status == 1 && !std::filesystem::exists(dir.path() / "stderr.txt"))) {
    GTEST_SKIP() << "no mount namespace of our own here";
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(read_text_file(dir.path() / "stderr.txt"),
            "keycascade-window: SDL2 could not be loaded (libSDL2-2.0.so.0)\n");
}

}  // namespace
}  // namespace kc::test
