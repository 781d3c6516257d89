#pragma once
#include <sys/types.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "support/temp_directory.h"
#include "support/x_display.h"

namespace kc::test {

inline const std::string kTitlePrompt = "PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS";
inline const std::string kMenuPrompt =
    "Enter the number of your choice, and then press the space bar.";
inline const std::string kNamePrompt = "Type in your (first or last) name and press the space bar.";
// The title plays its tunes in real time; a slow (sanitised, loaded) machine gets a margin.
inline constexpr std::chrono::seconds kTitleTimeout{40};

// The first of the programs that is not installed, if any: a window test skips without them.
std::optional<std::string> first_missing(std::initializer_list<std::string> programs);

// A table of ten empty records, as a new player's.
std::string empty_table();

// The screen a window shows, read back from its pixels: each cell of the 80-column screen
// matched against the PC font's glyphs at the scale and place the window draws it ('?' for a
// cell that is no glyph, such as one under the block cursor).
struct WindowScreen {
  int scale = 0;
  int left = 0;
  int top = 0;
  std::array<std::string, 25> rows;  // trailing blanks cut

  const std::string& row(int n) const { return rows[static_cast<std::size_t>(n - 1)]; }
  // `count` cells of a row from a column, blanks kept.
  std::string cells(int row, int column, int count) const;
  std::string dump() const;
};
WindowScreen read_screen(const XDisplay::Picture& picture);

// The window program (or its launcher) started in a fresh folder of its own, which is also its
// home, holding SCORE.DTA when one is given, on the test's display; its standard output and
// error are kept in files there.
class WindowGame {
 public:
  // Without a display (nullptr), DISPLAY is unset.
  WindowGame(const XDisplay* display, const std::optional<std::string>& score_file,
             const std::string& program);
  ~WindowGame();
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  pid_t pid() const { return pid_; }
  const std::filesystem::path& directory() const { return dir_.path(); }
  // Waits for the program's window to be mapped, and gives it the keyboard.
  std::optional<Window> wait_for_window(std::chrono::milliseconds timeout);
  Window window() const { return *window_; }
  XDisplay::Picture picture() const { return display_->picture(*window_); }
  WindowScreen screen() const { return read_screen(picture()); }
  // Waits until the screen satisfies `done`; the last screen read is left in `last`.
  bool wait_for(const std::function<bool(const WindowScreen&)>& done, WindowScreen& last,
                std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
  // Types text, and presses keys by their X names ("space", "F1", "Return").
  void type(const std::string& text) const;
  void press(const std::string& keys) const;

  // Waits for the program to end; its exit status, or nothing when it did not end in time.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
  std::string stderr_text() const;
  std::string stdout_text() const;

 private:
  const XDisplay* display_;
  TempDirectory dir_{"kc-window"};
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::optional<Window> window_;
};

}  // namespace kc::test
