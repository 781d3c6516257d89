// A level of the window program played from the installed launcher, on an Xvfb of the
// test's own: its result lands in the player's folder, the one the terminal's launcher uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/tmux_session.h"
#include "support/x_display.h"
#include "window/window_game.h"
#include "window/window_level.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

fs::path installed(const std::string& path) {
  return fs::path(KC_PACKAGE_DIR) / "root" / fs::path(KC_INSTALL_PREFIX).relative_path() / path;
}

TEST(WindowPackage, LevelPlayedFromTheLauncherIsRecordedInThePlayersFolder) {
  if (const auto missing = first_missing({"Xvfb", "xdotool"})) {
    GTEST_SKIP() << *missing << " is not installed";
  }
  const XDisplay display;
  ASSERT_TRUE(display.started()) << "Xvfb did not start";
  // No table given: the launcher makes the player's folder under the home and puts one there.
  WindowGame game(&display, std::nullopt, installed("games/keycascade-window").string());
  ASSERT_TRUE(game.wait_for_window(std::chrono::seconds(20))) << game.stderr_text();
  PlayedLevel played;
  play_level_to_table(game, played);
  if (::testing::Test::HasFatalFailure()) return;
  display.close(game.window());
  EXPECT_EQ(game.wait_for_exit(std::chrono::seconds(10)), 0);
  const fs::path folder = game.directory() / ".local/share/keycascade";
  EXPECT_EQ(game.stdout_text(), "keycascade-window: created " + (folder / "SCORE.DTA").string() +
                                    ", your own top-ten table\n");
  EXPECT_EQ(read_text_file(folder / "SCORE.DTA"), played.table_file());
  EXPECT_FALSE(fs::exists(game.directory() / "SCORE.DTA")) << "nothing where it was started";
}

}  // namespace
}  // namespace kc::test
