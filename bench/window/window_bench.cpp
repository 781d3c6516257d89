// The window program's figures on an X server of its own (Xvfb), beside the terminal
// program's in the same run: exec to the window's first frame and to the title's prompt, the
// processor time at the level menu and in an Advanced letter round, and how long a key takes
// to show on the screen. Figures only; nothing here asserts.
//
//   keycascade_window_bench [--runs=N] [--seconds=S]
//
// Keys reach the window through the XTEST extension, as xdotool's do (libXtst is opened at
// run time). The terminal program runs on a pseudo-terminal, driven by the same keys.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_child.h"
#include "support/temp_directory.h"
#include "support/x_display.h"
#include "window/window_game.h"

namespace {

using kc::test::empty_table;
using kc::test::kMenuPrompt;
using kc::test::kTitlePrompt;
using kc::test::WindowGame;
using kc::test::WindowScreen;
using kc::test::XDisplay;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor seconds a process has used, user and system.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::vector<std::string> fields;
  std::size_t at = end + 2;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    fields.push_back(text.substr(at, space - at));
    if (space == std::string::npos) break;
    at = space + 1;
  }
  // Fields 14 and 15 of the line, counted from the state (field 3).
  return (std::stod(fields.at(11)) + std::stod(fields.at(12))) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// XTEST's fake key events, as xdotool sends them.
class FakeKeys {
 public:
  explicit FakeKeys(Display* display) : display_(display) {
    void* library = dlopen("libXtst.so.6", RTLD_NOW);
    if (library != nullptr) {
      fake_ = reinterpret_cast<Fake>(dlsym(library, "XTestFakeKeyEvent"));
    }
  }
  bool available() const { return fake_ != nullptr; }
  void press(const char* keysym_name) const {
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym_name));
    fake_(display_, code, True, CurrentTime);
    fake_(display_, code, False, CurrentTime);
    XFlush(display_);
  }

 private:
  using Fake = int (*)(Display*, unsigned, int, unsigned long);
  Display* display_;
  Fake fake_ = nullptr;
};

void type(const FakeKeys& keys, const std::string& text) {
  for (const char c : text) {
    const std::string name = c == ' ' ? "space" : std::string(1, c);
    keys.press(name.c_str());
  }
}

// Whether any pixel of the window is lit; a direct look at the image, quicker than reading
// the screen back.
bool any_lit(const XDisplay& display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display.x(), window, &attributes) == 0) return false;
  XImage* image = XGetImage(display.x(), window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const std::size_t bytes =
      static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
  const bool lit = std::any_of(image->data, image->data + bytes, [](char b) { return b != 0; });
  XDestroyImage(image);
  return lit;
}

// The pixels of a band of rows of the window, for seeing a key's echo arrive.
std::vector<char> band(const XDisplay& display, Window window, int top, int height, int width) {
  XImage* image = XGetImage(display.x(), window, 0, top, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<char> pixels(image->data, image->data + image->bytes_per_line * image->height);
  XDestroyImage(image);
  return pixels;
}

void report(const char* what, std::vector<double> values, const char* unit) {
  if (values.empty()) {
    std::printf("  %-34s none\n", what);
    return;
  }
  std::sort(values.begin(), values.end());
  std::printf("  %-34s median %8.2f %s   best %8.2f   worst %8.2f   (%zu)\n", what,
              values[values.size() / 2], unit, values.front(), values.back(), values.size());
}

bool wait_screen(const WindowGame& game, const std::function<bool(const WindowScreen&)>& done) {
  WindowScreen last;
  return game.wait_for(done, last, std::chrono::seconds(40));
}

// The terminal program on a pseudo-terminal, its output read all along.
class TerminalGame {
 public:
  explicit TerminalGame(const std::filesystem::path& dir)
      : child_(
            [&] {
              if (chdir(dir.c_str()) != 0) return 127;
              execl(KC_BINARY, KC_BINARY, static_cast<char*>(nullptr));
              return 127;
            },
            kc::test::TerminalSize{25, 80}) {}
  ~TerminalGame() { child_.signal(SIGKILL); }

  pid_t pid() const { return child_.pid(); }
  void type(const std::string& keys) const { child_.type(keys); }
  // Reads until the text has been written (or the time is up); false when it never was.
  bool wait_for(const std::string& text, double timeout_ms) {
    const Clock::time_point start = Clock::now();
    while (ms_since(start) < timeout_ms) {
      if (output_.find(text, seen_) != std::string::npos) {
        seen_ = output_.size();
        return true;
      }
      drain(20);
    }
    return false;
  }
  void drain(int timeout_ms) {
    pollfd fd{child_.master(), POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) != 1) return;
    char buffer[8192];
    const ssize_t n = read(child_.master(), buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
  }

 private:
  kc::test::PtyChild child_;
  std::string output_;
  std::size_t seen_ = 0;
};

// The processor share of a process over `seconds`, while `keep_up` runs meanwhile.
double cpu_percent(pid_t pid, double seconds, const std::function<void()>& keep_up) {
  const double before = cpu_seconds(pid);
  const Clock::time_point start = Clock::now();
  while (ms_since(start) < seconds * 1000) keep_up();
  return 100.0 * (cpu_seconds(pid) - before) / (ms_since(start) / 1000);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 10;
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--runs=", 0) == 0) {
      runs = std::max(1, std::atoi(arg.c_str() + 7));
    } else if (arg.rfind("--seconds=", 0) == 0) {
      seconds = std::max(1.0, std::atof(arg.c_str() + 10));
    } else {
      std::fprintf(stderr, "usage: %s [--runs=N] [--seconds=S]\n", argv[0]);
      return 2;
    }
  }
  // Neither program has a sound device here: SDL's silent driver for both alike.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  XDisplay display;
  if (!display.started()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  const FakeKeys keys(display.x());
  if (!keys.available()) {
    std::fprintf(stderr, "libXtst.so.6 could not be opened\n");
    return 1;
  }
  std::printf("window program %s on Xvfb 1920 x 1080, %ld cores\n", KC_WINDOW_BINARY,
              sysconf(_SC_NPROCESSORS_ONLN));

  // Exec to the window mapped (its first frame, black), to its first lit pixel (the title's
  // first drawing), and, in some of the runs, to the title's prompt; the terminal program's
  // prompt in the same runs.
  std::vector<double> mapped;
  std::vector<double> lit;
  std::vector<double> window_prompt;
  std::vector<double> terminal_prompt;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    WindowGame game(&display, empty_table(), KC_WINDOW_BINARY);
    std::optional<Window> window;
    while (ms_since(start) < 10'000 && !(window = display.window_of(game.pid()))) {
    }
    if (!window) continue;
    mapped.push_back(ms_since(start));
    while (ms_since(start) < 10'000 && !any_lit(display, *window)) {
    }
    lit.push_back(ms_since(start));
    if (run >= 3) continue;
    // The prompt is all that row 24 ever shows during the title: its band lights up. (Reading
    // the whole screen back would take longer than the lateness to be seen.)
    game.wait_for_window(std::chrono::seconds(1));
    const WindowScreen first = game.screen();
    const int row_height = 16 * first.scale;
    const std::vector<char> dark(
        band(display, *window, first.top + 23 * row_height, row_height, 640 * first.scale));
    while (ms_since(start) < 40'000 && band(display, *window, first.top + 23 * row_height,
                                            row_height, 640 * first.scale) == dark) {
    }
    window_prompt.push_back(ms_since(start));
    const kc::test::TempDirectory dir("kc-window-bench");
    std::ofstream(dir.path() / "SCORE.DTA", std::ios::binary) << empty_table();
    const Clock::time_point terminal_start = Clock::now();
    TerminalGame terminal(dir.path());
    if (terminal.wait_for("PRESS THE SPACE BAR", 40'000)) {
      terminal_prompt.push_back(ms_since(terminal_start));
    }
  }
  report("exec to the window mapped", mapped, "ms");
  report("exec to the first lit pixel", lit, "ms");
  report("exec to the title prompt, window", window_prompt, "ms");
  report("exec to the title prompt, terminal", terminal_prompt, "ms");

  // The level menu, still, and an Advanced letter round with no key typed.
  WindowGame game(&display, empty_table(), KC_WINDOW_BINARY);
  game.wait_for_window(std::chrono::seconds(10));
  wait_screen(game, [](const WindowScreen& s) { return s.row(24) == kTitlePrompt; });
  display.focus(game.window());
  keys.press("space");
  wait_screen(game, [](const WindowScreen& s) { return s.row(21) == kMenuPrompt; });
  const double menu = cpu_percent(
      game.pid(), seconds, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
  std::printf("  %-34s %8.3f %% of a core over %.0f s\n", "window at the level menu", menu,
              seconds);

  // Key echo: a letter of the name, from the fake key to the pixels of the rows that show it.
  type(keys, "1 ");
  wait_screen(game, [](const WindowScreen& s) { return s.row(2).starts_with("Type in your"); });
  const WindowScreen at_name = game.screen();
  const int width = 640 * at_name.scale;
  const int top = at_name.top;
  const int height = 8 * 16 * at_name.scale;
  std::vector<double> echo;
  for (const char* letter :
       {"a", "b", "c", "d", "e", "f", "g", "h", "k", "m", "n", "o", "p", "r", "s"}) {
    const std::vector<char> before = band(display, game.window(), top, height, width);
    const Clock::time_point pressed = Clock::now();
    keys.press(letter);
    while (ms_since(pressed) < 1000 && band(display, game.window(), top, height, width) == before) {
    }
    echo.push_back(ms_since(pressed));
  }
  report("key to its echo in the window", echo, "ms");
  type(keys, " ");
  wait_screen(game, [](const WindowScreen& s) { return s.row(6).starts_with("Are you a"); });
  type(keys, "a");
  wait_screen(game, [](const WindowScreen& s) { return s.row(19) == "  Press `f' to begin."; });
  type(keys, "f");
  wait_screen(game, [](const WindowScreen& s) { return s.cells(23, 5, 13) == "Your score is"; });
  const double window_round = cpu_percent(game.pid(), std::min(seconds, 20.0), [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });

  const kc::test::TempDirectory dir("kc-window-bench");
  std::ofstream(dir.path() / "SCORE.DTA", std::ios::binary) << empty_table();
  TerminalGame terminal(dir.path());
  terminal.wait_for("PRESS THE SPACE BAR", 40'000);
  terminal.type(" ");
  terminal.wait_for("Enter the number", 10'000);
  terminal.type("1 ");
  terminal.wait_for("Type in your", 10'000);
  terminal.type("Ace ");
  terminal.wait_for("Are you a Beginning", 10'000);
  terminal.type("a");
  terminal.wait_for("to begin", 10'000);
  terminal.type("f");
  terminal.wait_for("Your score is", 10'000);
  const double terminal_round =
      cpu_percent(terminal.pid(), std::min(seconds, 20.0), [&] { terminal.drain(100); });
  std::printf("  %-34s %8.3f %% of a core\n", "Advanced letter round, window", window_round);
  std::printf("  %-34s %8.3f %% of a core\n", "Advanced letter round, terminal", terminal_round);
  return 0;
}
