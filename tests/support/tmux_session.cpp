/*
 * Drives a program inside a private tmux server by running one tmux command line per call. The
 * constructor starts the server on a socket of its own, and command() reaches it again through
 * that socket name, so the object holds no open connection. Input goes in through type() and
 * press(), the pane comes back through capture_text(), and the wait functions repeat such captures
 * through eventually(), since the program draws in its own time.
 */
#include "support/tmux_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kc::test {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(25);

// Counts sessions within this process; together with the process id it makes each socket name
// differ, even between test programs running at once.
std::atomic<int> g_sessions{0};

}  // namespace

std::string run_command(const std::string& command_line, int* status) {
  std::FILE* pipe = popen(command_line.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command_line);
  std::string output;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The output is read to its end first, so a command that prints more than a pipe holds can
  // finish. A shell that did not exit normally gives status -1.
  const int raw = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // Nothing can be escaped inside single quotes, so the quote closes, an escaped one follows and
    // a new one opens: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool TmuxSession::available() {
  int status = -1;
  run_command("tmux -V >/dev/null 2>&1", &status);
  return status == 0;
}

// The command is quoted into one argument, which tmux hands to a shell of its own inside the
// window. The session name kc is the one target_ refers to.
TmuxSession::TmuxSession(int columns, int lines, const std::string& command)
    : socket_("kc-test-" + std::to_string(getpid()) + "-" + std::to_string(g_sessions++)) {
  int status = -1;
  // No configuration file, so the user's settings cannot change what the tests see.
  run_command("env -u TMUX tmux -u -L " + socket_ + " -f /dev/null new-session -d -s kc -x " +
                  std::to_string(columns) + " -y " + std::to_string(lines) + " " +
                  shell_quoted(command) + " 2>&1",
              &status);
  if (status != 0) throw std::runtime_error("tmux did not start a session");
}

TmuxSession::~TmuxSession() {
  command("kill-server");
}

// The arguments pass through the shell as they are, so callers quote whatever it would interpret.
// Errors are dropped: a failed command just returns what it printed on stdout, often nothing.
std::string TmuxSession::command(const std::string& arguments) const {
  return run_command("env -u TMUX tmux -u -L " + socket_ + " " + arguments + " 2>/dev/null");
}

std::vector<std::string> TmuxSession::capture() const {
  std::vector<std::string> lines;
  std::istringstream text(capture_text());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::string TmuxSession::capture_text() const {
  return command("capture-pane -p -t " + target_);
}

void TmuxSession::type(const std::string& text) const {
  // tmux takes an argument that ends in ';' as the end of its command, and a backslash
  // before such a ';' as its escape, so every semicolon goes as its key code instead; "--"
  // keeps a text that starts with '-' from being read as options. All the pieces go in one
  // tmux call, in order.
  std::string commands;
  std::string run;
  const auto add = [&](const std::string& piece) {
    if (!commands.empty()) commands += " \\; ";
    commands += "send-keys -t " + target_ + " " + piece;
  };
  const auto flush_run = [&] {
    if (!run.empty()) add("-l -- " + shell_quoted(run));
    run.clear();
  };
  // Typing a;b sends three pieces: the literal a, the key code 3b, and the literal b. The escaped
  // semicolons between them reach tmux as its own command separators.
  for (char c : text) {
    if (c == ';') {
      flush_run();
      add("-H 3b");
    } else {
      run += c;
    }
  }
  flush_run();
  if (!commands.empty()) command(commands);
}

void TmuxSession::press(const std::string& key_name) const {
  command("send-keys -t " + target_ + " " + key_name);
}

void TmuxSession::resize(int columns, int lines) const {
  command("resize-window -t " + target_ + " -x " + std::to_string(columns) + " -y " +
          std::to_string(lines));
}

std::string TmuxSession::display(const std::string& format) const {
  std::string value = command("display-message -t " + target_ + " -p " + shell_quoted(format));
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

bool TmuxSession::wait_for_screen(const std::function<bool(const std::vector<std::string>&)>& done,
                                  std::chrono::milliseconds timeout) const {
  return eventually([&] { return done(capture()); }, timeout);
}

bool TmuxSession::wait_for_text(const std::string& text, std::chrono::milliseconds timeout) const {
  // Rows are separated by newlines in the captured text, so a text that wraps onto the next row is
  // not found.
  return eventually([&] { return capture_text().find(text) != std::string::npos; }, timeout);
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The condition is checked before the clock, so it is tried at least once, even with a zero
    // timeout, and once more after the last sleep.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace kc::test
