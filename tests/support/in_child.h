#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kc::test {

// Runs `body` in a child process and returns how it ended (as waitpid reports it). The child
// leaves with the exit code `body` returns (98 when it throws), and never runs the rest of the
// test program.
inline int in_child(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (...) {
      code = 98;
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The child's exit code, or 100 + the signal that ended it.
inline int exit_code_of(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace kc::test
