#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kc::test {

// An X server of the test's own (Xvfb, on the first free display number, which it reports
// itself), and a connection to it for finding windows and reading their pixels. Killed when
// the object goes.
class XDisplay {
 public:
  XDisplay(int width = 1920, int height = 1080);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  bool started() const { return display_ != nullptr; }
  // Such as ":3", for DISPLAY.
  const std::string& name() const { return name_; }
  Display* x() const { return display_; }
  pid_t server_pid() const { return server_; }

  // The mapped top-level window of the process, if it has one (inside its frame, where a
  // window manager runs).
  std::optional<Window> window_of(pid_t pid) const;
  // Where the window stands on the display, and its size.
  struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Area&) const = default;
  };
  Area area(Window window) const;
  // A window manager has announced itself on the display (_NET_SUPPORTING_WM_CHECK).
  bool has_window_manager() const;
  // The window's size and pixels as 0xRRGGBB, top row first; empty when it has gone.
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
      return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
  };
  Picture picture(Window window) const;
  // Gives the window the keyboard, as a click on it would.
  void focus(Window window) const;
  // Asks the window to close, as the close button of its frame does (WM_DELETE_WINDOW).
  void close(Window window) const;
  // Runs xdotool on this display with the arguments (a shell command line's words); its
  // exit status.
  int xdotool(const std::string& arguments) const;

 private:
  pid_t server_ = -1;
  std::string name_;
  Display* display_ = nullptr;
};

}  // namespace kc::test
