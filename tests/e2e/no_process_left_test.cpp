// The real program leaves no process behind it. Run where an X display is set and no session
// bus is, the sound library's start-up would have the bus library start one for the display,
// and that bus outlives the game. The test is the reaper of every orphan of its descendants,
// so anything the game started and left running becomes a child of the test, to be counted.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool executable(const char* path) {
  return access(path, X_OK) == 0;
}

// An X server of its own, on a display it picks; the display is empty when none started.
class XServer {
 public:
  XServer() {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      const std::string fd = std::to_string(ready[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
            "320x200x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    // The server writes its display's number once it takes connections.
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') display_.push_back(c);
    close(ready[0]);
    if (!display_.empty()) display_ = ":" + display_;
  }
  ~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// The processes whose parent is this one.
std::vector<pid_t> children() {
  std::vector<pid_t> out;
  const std::string me = std::to_string(getpid());
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("PPid:", 0) == 0) {
        if (line.substr(line.find_first_not_of(" \t", 5)) == me) out.push_back(std::stoi(name));
        break;
      }
    }
  }
  return out;
}

std::string command_of(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (char& c : text) c = c == '\0' ? ' ' : c;
  return text;
}

// The game on a pseudo-terminal of its own; the test reads what it draws and types to it.
class GameOnTerminal {
 public:
  GameOnTerminal(const fs::path& folder, const std::string& display) {
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 100;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
      // A runtime folder without the user's bus in it, so that none is found there.
      setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
      execl(KC_BINARY, KC_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~GameOnTerminal() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  GameOnTerminal(const GameOnTerminal&) = delete;
  GameOnTerminal& operator=(const GameOnTerminal&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads the terminal until `text` has come (false after 40 s, as long as a slow machine
  // may take for the title, or at the end of the game).
  bool wait_for(const std::string& text) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (output_.find(text, seen_) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          give_up - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      output_.append(buffer, static_cast<std::size_t>(n));
      // A program in the C locale asks whether the terminal decodes UTF-8: it does.
      if (output_.find("\x1B[6n", answered_) != std::string::npos) {
        answered_ = output_.size();
        type("\x1B[1;2R");
      }
    }
    seen_ = output_.find(text, seen_) + text.size();
    return true;
  }
  void type(const std::string& keys) const {
    if (write(master_, keys.data(), keys.size()) < 0) std::perror("typing");
  }
  // The exit status once the game has ended; -1 if it did not within 20 s. Its last output is
  // read meanwhile, so that it never waits for room on the terminal.
  int wait_until_finished() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    bool ended = false;
    while (!ended) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 100) > 0) {
        char buffer[4096];
        if (read(master_, buffer, sizeof buffer) <= 0) break;  // nothing has the terminal open
      }
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended && std::chrono::steady_clock::now() > give_up) return -1;
    }
    if (!ended && waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  std::size_t seen_ = 0;
  std::size_t answered_ = 0;
};

TEST(NoProcessLeft, AfterTheGameEndsWithADisplayAndNoSessionBus) {
  if (!executable("/usr/bin/Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  // Without it the bus library could start no bus, and the test would show nothing.
  if (!executable("/usr/bin/dbus-launch")) GTEST_SKIP() << "dbus-launch is not installed";
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";

  const fs::path folder = fs::temp_directory_path() / ("kc-no-process-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::copy_file(fs::path(KC_SOURCE_DIR) / "packaging" / "SCORE.DTA", folder / "SCORE.DTA",
                fs::copy_options::overwrite_existing);
  {
    GameOnTerminal game(folder, x.display());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.wait_for("PRESS THE SPACE BAR TO PLAY OR i FOR INSTRUCTIONS"));
    game.type(" ");
    ASSERT_TRUE(game.wait_for("Enter the number of your choice"));
    game.type("17 ");
    EXPECT_EQ(game.wait_until_finished(), 0);
  }

  std::vector<std::string> left;
  for (const pid_t pid : children()) {
    if (pid == x.pid()) continue;
    left.push_back(std::to_string(pid) + " " + command_of(pid));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_TRUE(left.empty()) << "still running after the game: " << ::testing::PrintToString(left);
  fs::remove_all(folder);
}

}  // namespace
