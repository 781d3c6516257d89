/*
 * Runs the window program as a child process in a folder of its own and reads its screen back as
 * text from the pixels of its X window. The constructor forks and starts the program;
 * wait_for_window must then have found the window before any key is sent or picture taken, since
 * those calls use the stored window unchecked. Waiting polls fresh pictures through read_screen,
 * which looks each cell up in the glyph table. The destructor and wait_for_exit share the reaped
 * flag, so the child is collected only once.
 */
#include "window/window_game.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <thread>

#include "support/tmux_session.h"
#include "window/pc_font.h"
#include "window/screen_painter.h"

namespace kc::test {
namespace {

using Bitmap = std::array<std::uint8_t, kGlyphHeight>;

// Each glyph's bitmap and the byte it is read as: printable ASCII first, so that a blank reads
// as a space and not as 0 or 255.
const std::map<Bitmap, char>& glyphs() {
  static const std::map<Bitmap, char> table = [] {
    std::map<Bitmap, char> t;
    auto add = [&](int byte) {
      Bitmap bitmap{};
      for (int y = 0; y < kGlyphHeight; ++y) {
        bitmap[static_cast<std::size_t>(y)] =
            kPcFont[static_cast<std::size_t>(byte * kGlyphHeight + y)];
      }
      // emplace keeps an entry that is already there, so of several bytes drawn alike the first
      // one added gives the reading; the second pass over all 256 leaves the ASCII entries as they
      // are.
      t.emplace(bitmap, static_cast<char>(byte));
    };
    for (int byte = 32; byte < 127; ++byte) add(byte);
    for (int byte = 0; byte < 256; ++byte) add(byte);
    return t;
  }();
  return table;
}

}  // namespace

std::optional<std::string> first_missing(std::initializer_list<std::string> programs) {
  for (const std::string& program : programs) {
    int status = 0;
    run_command("command -v " + shell_quoted(program) + " >/dev/null 2>&1", &status);
    if (status != 0) return program;
  }
  return std::nullopt;
}

std::string empty_table() {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "\"\",0,0,0\r\n";
  return text + '\x1a';
}

std::string WindowScreen::cells(int row_number, int column, int count) const {
  std::string text = row(row_number);
  // Rows are stored without trailing blanks, so a short one is padded first: on a row of 10
  // characters, substr from column 39 (index 38) would throw.
  text.resize(80, ' ');
  return text.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(count));
}

std::string WindowScreen::dump() const {
  std::string text = "(" + std::to_string(scale) + "x)\n";
  for (const std::string& r : rows) text += "|" + r + "\n";
  return text;
}

WindowScreen read_screen(const XDisplay::Picture& picture) {
  WindowScreen screen;
  // A picture too small for one whole screen gives scale 0 and empty rows, so a caller that is
  // polling just tries again.
  if (picture.width < kScreenPixelWidth || picture.height < kScreenPixelHeight) return screen;
  const ScreenPlacement place = place_screen(picture.width, picture.height);
  screen.scale = place.scale;
  screen.left = place.left;
  screen.top = place.top;
  for (int row = 0; row < 25; ++row) {
    std::string& text = screen.rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < 80; ++column) {
      Bitmap bitmap{};
      for (int gy = 0; gy < kGlyphHeight; ++gy) {
        for (int gx = 0; gx < kGlyphWidth; ++gx) {
          // The middle of the glyph pixel's square.
          const int x = place.left + (column * kGlyphWidth + gx) * place.scale + place.scale / 2;
          // At scale 3 with top 50, the first pixel row of row index 23 is sampled at 50 + 23 * 16
          // * 3 + 1 = 1155, the middle of its three lines.
          const int y = place.top + (row * kGlyphHeight + gy) * place.scale + place.scale / 2;
          // Any colour but black counts as lit. The leftmost pixel goes to the highest bit: gx 0
          // sets 0x80, gx 7 sets 0x01.
          if (picture.at(x, y) != 0)
            bitmap[static_cast<std::size_t>(gy)] |= static_cast<std::uint8_t>(0x80 >> gx);
        }
      }
      auto found = glyphs().find(bitmap);
      if (found == glyphs().end()) {
        // The thin cursor lights the cell's last two pixel rows.
        bitmap[14] = bitmap[15] = 0;
        found = glyphs().find(bitmap);
      }
      text += found == glyphs().end() ? '?' : found->second;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  return screen;
}

WindowGame::WindowGame(const XDisplay* display, const std::optional<std::string>& score_file,
                       const std::string& program)
    : display_(display) {
  const std::string display_name = display != nullptr ? display->name() : "";
  if (score_file) {
    // Written before the fork, so the table is in place when the program starts.
    std::ofstream(dir_.path() / "SCORE.DTA", std::ios::binary) << *score_file;
  }
  const std::string out = (dir_.path() / "stdout.txt").string();
  const std::string err = (dir_.path() / "stderr.txt").string();
  pid_ = fork();
  if (pid_ == 0) {
    // _exit leaves the child without running the test process's exit handlers or flushing its
    // copied output buffers a second time.
    if (chdir(dir_.path().c_str()) != 0) _exit(126);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null_fd = open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    if (display_name.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", display_name.c_str(), 1);
    }
    // With this unset and a fresh runtime folder below, which holds no Wayland socket, SDL cannot
    // open the window on the tester's own desktop.
    unsetenv("WAYLAND_DISPLAY");
    // No session bus here, as on a machine without a desktop: none may be started for the game.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", dir_.path().c_str(), 1);
    // A launcher keeps the player's table under the home.
    setenv("HOME", dir_.path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    // No sound device here: SDL's silent driver keeps the tones' pace without one.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // execl returns only when it fails; the child then ends with 127, as a shell reports a command
    // it cannot find.
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

WindowGame::~WindowGame() {
  // Once reaped, the process number may belong to another process, so it must not be signalled.
  // Otherwise the child is killed and waited for here, before the members, and with them its
  // folder, are destroyed.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<Window> WindowGame::wait_for_window(std::chrono::milliseconds timeout) {
  eventually([&] { return (window_ = display_->window_of(pid_)).has_value(); }, timeout);
  if (window_) display_->focus(*window_);
  return window_;
}

bool WindowGame::wait_for(const std::function<bool(const WindowScreen&)>& done, WindowScreen& last,
                          std::chrono::milliseconds timeout) const {
  return eventually(
      [&] {
        last = screen();
        return done(last);
      },
      timeout);
}

void WindowGame::type(const std::string& text) const {
  display_->focus(*window_);
  // The quotes keep spaces, as in "Ace ", through the shell, and -- lets the text begin with a
  // dash.
  display_->xdotool("type --delay 20 -- " + shell_quoted(text));
}

void WindowGame::press(const std::string& keys) const {
  display_->focus(*window_);
  display_->xdotool("key --delay 20 -- " + keys);
}

std::optional<int> WindowGame::wait_for_exit(std::chrono::milliseconds timeout) {
  const bool ended = eventually(
      [&] { return reaped_ || (reaped_ = waitpid(pid_, &status_, WNOHANG) == pid_); }, timeout);
  if (!ended) return std::nullopt;
  // Death by a signal is told as a shell does: signal 11 gives 139.
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

std::string WindowGame::stderr_text() const {
  return read_text_file(dir_.path() / "stderr.txt");
}

std::string WindowGame::stdout_text() const {
  return read_text_file(dir_.path() / "stdout.txt");
}

}  // namespace kc::test
