#include "terminal/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace kc {
namespace {

// Every signal whose default ends the program, but for the faults (crash_restore.h), the stop
// and the file-size limit: the terminal is put back before the end, whichever it is. The
// first four always; the others only while their default stands, so that a signal someone
// has a use for (a profiler's SIGPROF) or ignores (SIGPIPE, for a launcher) stays theirs.
constexpr std::array kQuitSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2,
                                     SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF};
constexpr std::size_t kAlwaysTaken = 4;

bool has_default_action(int signal_number) {
  struct sigaction now {};
  sigaction(signal_number, nullptr, &now);
  return !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL;
}

volatile std::sig_atomic_t g_quit_signal = 0;
volatile std::sig_atomic_t g_continued = 0;
volatile std::sig_atomic_t g_window_changed = 0;
int g_write_fd = -1;
bool g_installed = false;
struct sigaction g_previous[kQuitSignals.size()];
struct sigaction g_previous_winch;
struct sigaction g_previous_cont;
struct sigaction g_previous_xfsz;

void wake() {
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already wakes the waits, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = write(g_write_fd, &byte, 1);
  errno = saved_errno;
}

void on_quit_signal(int signal_number) {
  if (g_quit_signal == 0) g_quit_signal = signal_number;
  wake();
}

void on_window_change(int signal_number, siginfo_t* info, void* context) {
  const struct sigaction& next = g_previous_winch;
  if (next.sa_flags & SA_SIGINFO) {
    if (next.sa_sigaction != nullptr) next.sa_sigaction(signal_number, info, context);
  } else if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN &&
             next.sa_handler != nullptr) {
    next.sa_handler(signal_number);
  }
  g_window_changed = 1;
  wake();
}

void on_continue(int) {
  g_continued = 1;
  wake();
}

// A pipe whose ends are non-blocking (a handler must never wait on it) and closed on exec.
bool make_pipe(int fds[2]) {
#ifdef KC_HAVE_PIPE2
  return pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0;
#else
  // The flags come a moment after the pipe here: a program that another thread (the sound's,
  // opening) started in that moment would keep both ends open, unused, which harms nothing.
  if (pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    const int status = fcntl(fds[i], F_GETFL);
    if (status < 0 || fcntl(fds[i], F_SETFL, status | O_NONBLOCK) != 0 ||
        fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0) {
      const int saved_errno = errno;
      close(fds[0]);
      close(fds[1]);
      errno = saved_errno;
      return false;
    }
  }
  return true;
#endif
}

}  // namespace

SignalPipe::SignalPipe() {
  if (g_installed) throw std::logic_error("only one signal pipe may exist at a time");
  int fds[2];
  if (!make_pipe(fds)) {
    throw std::system_error(errno, std::generic_category(), "cannot create the signal pipe");
  }
  read_fd_ = fds[0];
  g_write_fd = fds[1];
  g_quit_signal = 0;
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  for (int s : kQuitSignals) sigaddset(&action.sa_mask, s);
  // Restarting lets the calls curses still makes (at set-up and at the end) run on. The
  // waits use calls that a signal always interrupts, restart or not, and the host's frame
  // writes go on after an interruption by themselves.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
    if (i < kAlwaysTaken || has_default_action(kQuitSignals[i])) {
      sigaction(kQuitSignals[i], &action, &g_previous[i]);
    } else {
      sigaction(kQuitSignals[i], nullptr, &g_previous[i]);
    }
  }
  // A write beyond the file-size limit then fails with EFBIG, which the save reports and the
  // sound's set-up survives, instead of killing the program mid-game.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &g_previous_xfsz);
  g_installed = true;
}

SignalPipe::~SignalPipe() {
  if (watching_window_) sigaction(SIGWINCH, &g_previous_winch, nullptr);
  if (watching_continue_) sigaction(SIGCONT, &g_previous_cont, nullptr);
  for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
    sigaction(kQuitSignals[i], &g_previous[i], nullptr);
  }
  sigaction(SIGXFSZ, &g_previous_xfsz, nullptr);
  close(read_fd_);
  close(g_write_fd);
  g_write_fd = -1;
  g_installed = false;
}

void SignalPipe::watch_window_changes() {
  if (watching_window_) return;
  g_window_changed = 0;
  struct sigaction action {};
  action.sa_sigaction = on_window_change;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigaction(SIGWINCH, &action, &g_previous_winch);
  watching_window_ = true;
}

void SignalPipe::watch_continue() {
  if (watching_continue_) return;
  g_continued = 0;
  struct sigaction action {};
  action.sa_handler = on_continue;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &action, &g_previous_cont);
  watching_continue_ = true;
}

bool SignalPipe::take_window_changed() {
  if (g_window_changed == 0) return false;
  g_window_changed = 0;
  return true;
}

bool SignalPipe::take_continued() {
  if (g_continued == 0) return false;
  g_continued = 0;
  return true;
}

void SignalPipe::drain() {
  char buffer[64];
  while (read(read_fd_, buffer, sizeof buffer) > 0) {
  }
}

int SignalPipe::quit_signal() const {
  return g_quit_signal;
}

}  // namespace kc
