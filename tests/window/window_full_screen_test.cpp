// The window program under a window manager, as on a desktop: full screen by either key and
// back to the size it had, and a window resized by the desktop. Each time the screen must stand
// at the largest whole multiple that fits, centred, with nothing but black around it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/tmux_session.h"
#include "support/window_manager.h"
#include "support/x_display.h"
#include "window/window_game.h"
#include "window/window_level.h"

namespace kc::test {
namespace {

using std::chrono::seconds;

// A desktop with room for the screen three times over (full screen) but, with the window's
// frame, only twice as a window.
constexpr int kDesktopWidth = 2000;
constexpr int kDesktopHeight = 1300;

class WindowOnADesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = first_missing({"Xvfb", "xdotool", "openbox"})) {
      GTEST_SKIP() << *missing << " is not installed";
    }
    display_.emplace(kDesktopWidth, kDesktopHeight);
    ASSERT_TRUE(display_->started()) << "Xvfb did not start";
    manager_.emplace(*display_);
    ASSERT_TRUE(manager_->wait_until_ready(*display_, seconds(20))) << "openbox did not start";
    game_.emplace(&*display_, empty_table(), KC_WINDOW_BINARY);
    ASSERT_TRUE(game_->wait_for_window(seconds(20))) << game_->stderr_text();
    ASSERT_TRUE(wait_for_row(*game_, 24, kTitlePrompt, kTitleTimeout));
  }

  XDisplay::Area area() const { return display_->area(game_->window()); }

  // Waits until the window has the size, then checks that the screen (still the title's prompt)
  // is drawn at `scale` from (`left`, `top`) and that everything around it is black.
  ::testing::AssertionResult shows_screen(int width, int height, int scale, int left,
                                          int top) const {
    if (!eventually([&] { return area().width == width && area().height == height; },
                    seconds(15))) {
      return ::testing::AssertionFailure() << "the window stayed " << area().width << " x "
                                           << area().height << ", not " << width << " x " << height;
    }
    WindowScreen screen;
    if (!game_->wait_for([](const WindowScreen& s) { return s.row(24) == kTitlePrompt; }, screen)) {
      return ::testing::AssertionFailure() << "the prompt does not read at the size's scale:\n"
                                           << screen.dump();
    }
    if (screen.scale != scale || screen.left != left || screen.top != top) {
      return ::testing::AssertionFailure() << "read at " << screen.scale << "x from ("
                                           << screen.left << ", " << screen.top << ")";
    }
    const XDisplay::Picture picture = game_->picture();
    const int right = left + 640 * scale;
    const int bottom = top + 400 * scale;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const bool inside = x >= left && x < right && y >= top && y < bottom;
        if (!inside && picture.at(x, y) != 0) {
          return ::testing::AssertionFailure() << "lit outside the screen at (" << x << ", " << y
                                               << "): " << std::hex << picture.at(x, y);
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::optional<XDisplay> display_;
  std::optional<WindowManager> manager_;
  std::optional<WindowGame> game_;
};

class FullScreenKey : public WindowOnADesktop, public ::testing::WithParamInterface<const char*> {};

TEST_P(FullScreenKey, CoversTheDesktopAtThreeTimesAndGivesTheWindowBackAsItWas) {
  // Opened at twice the screen, as there is room for that and the frame.
  ASSERT_TRUE(shows_screen(1280, 800, 2, 0, 0));
  const XDisplay::Area window = area();
  for (int round = 0; round < 2; ++round) {
    game_->press(GetParam());
    ASSERT_TRUE(shows_screen(kDesktopWidth, kDesktopHeight, 3, 40, 50)) << "round " << round;
    EXPECT_EQ(area(), (XDisplay::Area{0, 0, kDesktopWidth, kDesktopHeight}));
    game_->press(GetParam());
    ASSERT_TRUE(shows_screen(1280, 800, 2, 0, 0)) << "round " << round;
    EXPECT_EQ(area(), window) << "back where it stood";
  }
  // The game goes on where it was: the space bar still leads from the title to the menu.
  game_->press("space");
  EXPECT_TRUE(wait_for_row(*game_, 21, kMenuPrompt));
}

std::string key_name(const ::testing::TestParamInfo<const char*>& key) {
  return key.param == std::string("F11") ? "F11" : "AltEnter";
}

INSTANTIATE_TEST_SUITE_P(EitherKey, FullScreenKey, ::testing::Values("F11", "alt+Return"),
                         key_name);

TEST_F(WindowOnADesktop, ResizedWindowRecentresTheScreenAtTheLargestWholeMultiple) {
  struct Size {
    int width, height, scale, left, top;
  };
  const Size sizes[] = {
      {1500, 900, 2, 110, 50},    // wider than twice the screen: black at the sides
      {700, 1000, 1, 30, 300},    // tall and narrow: once, black above and below
      {1919, 1199, 2, 319, 199},  // a pixel short of three times each way
      {1920, 1200, 3, 0, 0},      // three times exactly
  };
  for (const Size& size : sizes) {
    display_->xdotool("windowsize " + std::to_string(game_->window()) + " " +
                      std::to_string(size.width) + " " + std::to_string(size.height));
    EXPECT_TRUE(shows_screen(size.width, size.height, size.scale, size.left, size.top))
        << size.width << " x " << size.height;
  }
}

}  // namespace
}  // namespace kc::test
