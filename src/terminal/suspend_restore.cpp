#include "terminal/suspend_restore.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "terminal/signal_safe_write.h"

namespace kc {
namespace {

// A handler may not allocate, so the bytes wait in a buffer of their own: far more than any
// terminal's cursor restore and colour reset take.
char g_bytes[1024];
std::size_t g_length = 0;
bool g_installed = false;
struct sigaction g_previous;

void on_stop(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  write_all(STDOUT_FILENO, g_bytes, g_length);
  const struct sigaction& next = g_previous;
  if (next.sa_flags & SA_SIGINFO) {
    if (next.sa_sigaction != nullptr) next.sa_sigaction(signal_number, info, context);
  } else if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN &&
             next.sa_handler != nullptr) {
    next.sa_handler(signal_number);
  } else {
    // Nobody else stops the program: stop it as the default would, and come back here for
    // the next time.
    struct sigaction ours {};
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGTSTP, &plain, &ours);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
  }
  errno = saved_errno;
}

}  // namespace

void SuspendRestore::install(const std::string& bytes) {
  if (installed_) return;
  if (g_installed) throw std::logic_error("only one suspend restore may exist at a time");
  struct sigaction now {};
  sigaction(SIGTSTP, nullptr, &now);
  if (!(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) return;
  g_length = std::min(bytes.size(), sizeof g_bytes);
  std::memcpy(g_bytes, bytes.data(), g_length);
  struct sigaction action {};
  action.sa_sigaction = on_stop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigaction(SIGTSTP, &action, &g_previous);
  installed_ = g_installed = true;
}

SuspendRestore::~SuspendRestore() {
  if (!installed_) return;
  sigaction(SIGTSTP, &g_previous, nullptr);
  g_installed = false;
}

}  // namespace kc
