#include "terminal/signal_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace kc {
namespace {

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

void (*handler_of(int signal_number))(int) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler;
}

TEST(SignalPipe, NotesTheFirstEndingSignalAndWakesTheWaits) {
  SignalPipe pipe;
  EXPECT_EQ(pipe.quit_signal(), 0);
  EXPECT_FALSE(readable(pipe.fd()));
  std::raise(SIGTERM);
  EXPECT_EQ(pipe.quit_signal(), SIGTERM);
  EXPECT_TRUE(readable(pipe.fd()));
  pipe.drain();
  EXPECT_FALSE(readable(pipe.fd()));
  std::raise(SIGINT);  // a second signal wakes the waits again but the first one stands
  EXPECT_TRUE(readable(pipe.fd()));
  EXPECT_EQ(pipe.quit_signal(), SIGTERM);
}

// Every signal whose default would end the program ends it through the pipe, so that the
// terminal is put back first; one that another part of the process handles or ignores is
// left alone; a write past the file-size limit fails instead of killing the program.
TEST(SignalPipe, TakesTheOtherEndingSignalsWhereTheirDefaultStands) {
  static int profiler_ticks = 0;
  profiler_ticks = 0;
  void (*const before_prof)(int) = std::signal(SIGPROF, [](int) { ++profiler_ticks; });
  void (*const before_pipe)(int) = std::signal(SIGPIPE, SIG_IGN);
  {
    SignalPipe pipe;
    EXPECT_EQ(handler_of(SIGXFSZ), SIG_IGN);
    std::raise(SIGPROF);
    EXPECT_EQ(profiler_ticks, 1) << "the profiler's own";
    std::raise(SIGPIPE);
    EXPECT_EQ(pipe.quit_signal(), 0) << "ignored before, ignored still";
    for (int s : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM}) {
      EXPECT_NE(handler_of(s), SIG_DFL) << s;
    }
    std::raise(SIGUSR2);
    EXPECT_EQ(pipe.quit_signal(), SIGUSR2);
    EXPECT_TRUE(readable(pipe.fd()));
  }
  EXPECT_EQ(handler_of(SIGXFSZ), SIG_DFL);
  EXPECT_EQ(handler_of(SIGUSR2), SIG_DFL);
  std::signal(SIGPROF, before_prof);
  std::signal(SIGPIPE, before_pipe);
}

TEST(SignalPipe, PassesWindowChangesOnAndPutsTheHandlersBack) {
  static int window_changes = 0;
  window_changes = 0;
  void (*const before_term)(int) = handler_of(SIGTERM);
  void (*const before_hup)(int) = handler_of(SIGHUP);
  void (*const before_winch)(int) = std::signal(SIGWINCH, [](int) { ++window_changes; });
  {
    SignalPipe pipe;
    pipe.watch_window_changes();
    EXPECT_FALSE(pipe.take_window_changed());
    std::raise(SIGWINCH);
    EXPECT_EQ(window_changes, 1) << "the handler that was there still hears of it";
    EXPECT_TRUE(readable(pipe.fd()));
    EXPECT_EQ(pipe.quit_signal(), 0) << "a window change does not end the program";
    EXPECT_TRUE(pipe.take_window_changed());
    EXPECT_FALSE(pipe.take_window_changed()) << "taken once";
  }
  EXPECT_EQ(handler_of(SIGTERM), before_term);
  EXPECT_EQ(handler_of(SIGHUP), before_hup);
  std::raise(SIGWINCH);
  EXPECT_EQ(window_changes, 2);
  std::signal(SIGWINCH, before_winch);
}

TEST(SignalPipe, StartsAfreshForTheNextHost) {
  {
    SignalPipe first;
    std::raise(SIGHUP);
  }
  SignalPipe second;
  EXPECT_EQ(second.quit_signal(), 0);
  EXPECT_FALSE(readable(second.fd()));
}

// Both ends are set up the same way with pipe2 or with pipe and fcntl: the write end must
// never block a handler, however many signals come, and neither end may pass to a program the
// game starts.
TEST(SignalPipe, AFloodOfSignalsNeverBlocksAndThePipeStaysOutOfOtherPrograms) {
  SignalPipe pipe;
  pipe.watch_window_changes();
  EXPECT_NE(fcntl(pipe.fd(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_NE(fcntl(pipe.fd(), F_GETFD) & FD_CLOEXEC, 0);
  // Far more bytes than a pipe holds: a blocking write end would hang here, in the handler.
  for (int i = 0; i < 100'000; ++i) std::raise(SIGWINCH);
  EXPECT_TRUE(readable(pipe.fd()));
  pipe.drain();  // and reading them never blocks once they are gone
  EXPECT_FALSE(readable(pipe.fd()));
}

}  // namespace
}  // namespace kc
