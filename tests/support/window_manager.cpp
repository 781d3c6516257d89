/*
 * Runs openbox as a child process on a test's X display. The constructor forks and execs it,
 * wait_until_ready polls until a manager has announced itself on the display, and the destructor
 * terminates the child and reaps it.
 */
#include "support/window_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/tmux_session.h"

namespace kc::test {

WindowManager::WindowManager(const XDisplay& display) {
  const std::string name = display.name();
  pid_ = fork();
  if (pid_ == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    setenv("DISPLAY", name.c_str(), 1);
    // Its cache and settings stay in a folder of its own, not the user's.
    setenv("HOME", home_.path().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    // Reached only when the exec failed; _exit skips the exit handlers and stdio buffers copied
    // from the test process.
    _exit(127);
  }
}

WindowManager::~WindowManager() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool WindowManager::wait_until_ready(const XDisplay& display,
                                     std::chrono::milliseconds timeout) const {
  return pid_ > 0 && eventually([&] { return display.has_window_manager(); }, timeout);
}

}  // namespace kc::test
