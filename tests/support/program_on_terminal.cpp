/*
 * Runs a program on a pseudo-terminal and plays the terminal's part on a reader thread. The thread
 * adds what it reads to output_ and wakes wait_for(), which searches from seen_ on; mutex_ guards
 * output_ between the two. On destruction the program is killed and waited for before the thread
 * is joined.
 */
#include "support/program_on_terminal.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace kc::test {

ProgramOnTerminal::ProgramOnTerminal(const std::vector<std::string>& argv,
                                     const std::filesystem::path& folder,
                                     const std::string& pulse_server)
    : child_([&] {
        // Runs in the child, so the new folder and environment leave the test's own process alone.
        if (chdir(folder.c_str()) != 0) return 127;
        setenv("PULSE_SERVER", pulse_server.c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        unsetenv("DISPLAY");
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        return 127;
      }) {
  // Started here because the thread uses members that are constructed after child_.
  if (child_.started()) reader_ = std::thread([this] { read_all(); });
}

ProgramOnTerminal::~ProgramOnTerminal() {
  child_.signal(SIGKILL);
  child_.wait();
  // With the program gone, the terminal's reading ends.
  if (reader_.joinable()) reader_.join();
}

bool ProgramOnTerminal::wait_for(const std::string& text) {
  std::unique_lock lock(mutex_);
  const bool came = drawn_.wait_for(lock, std::chrono::seconds(40),
                                    [&] { return output_.find(text, seen_) != std::string::npos; });
  if (came) seen_ = output_.find(text, seen_) + text.size();
  return came;
}

void ProgramOnTerminal::read_all() {
  std::size_t answered = 0;
  for (;;) {
    char buffer[4096];
    const ssize_t n = read(child_.master(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    const std::lock_guard lock(mutex_);
    output_.append(buffer, static_cast<std::size_t>(n));
    // Searching all output since the last answer finds a question split between two reads.
    if (output_.find("\x1B[6n", answered) != std::string::npos) {
      answered = output_.size();
      child_.type("\x1B[1;2R");
    }
    drawn_.notify_all();
  }
}

}  // namespace kc::test
