/*
 * Runs a function in a forked child on its own pseudo-terminal while the parent holds pid_ and
 * master_. The constructor returns only in the parent; the child leaves through _exit. wait()
 * collects the child once and sets reaped_, which stops later signals from reaching a pid the
 * system may have reused.
 */
#include "support/pty_child.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace kc::test {

PtyChild::PtyChild(const std::function<int()>& body, TerminalSize size, const std::string& term) {
  winsize window{};
  window.ws_row = static_cast<unsigned short>(size.lines);
  window.ws_col = static_cast<unsigned short>(size.columns);
  pid_ = forkpty(&master_, nullptr, nullptr, &window);
  // The parent leaves here, and so does a failed fork, with pid_ at -1.
  if (pid_ != 0) return;
  if (!term.empty()) {
    setenv("TERM", term.c_str(), 1);
  } else if (std::getenv("TERM") == nullptr) {
    setenv("TERM", "xterm-256color", 1);
  }
  // Whatever the parent had buffered (a test runner's output, say) is the parent's to write.
  _exit(body());
}

PtyChild::~PtyChild() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  if (master_ >= 0) close(master_);
}

void PtyChild::type(std::string_view keys) const {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    std::perror("typing");
  }
}

void PtyChild::signal(int signal_number) const {
  if (pid_ > 0 && !reaped_) ::kill(pid_, signal_number);
}

int PtyChild::wait() {
  if (pid_ <= 0 || reaped_) return -1;
  int status = 0;
  // A signal handled in the parent can interrupt the wait, so EINTR tries again.
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  reaped_ = true;
  return status;
}

}  // namespace kc::test
