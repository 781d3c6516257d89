#pragma once
#include <csignal>

namespace kc {

// The signals that end the program (Ctrl+C, SIGTERM, SIGHUP, SIGQUIT, and the others whose
// default is to end it: SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF) and
// the window-size signal, turned into a byte on a pipe that the host's waits watch (those
// after SIGQUIT only where they still have their default action); SIGXFSZ is ignored
// meanwhile, so that a file grown past the limit is a failed write. A handler may do
// next to nothing safely, so it only notes the signal and writes the byte; the host then ends the
// program from ordinary code, where it can put the terminal back. Only one may exist at a time.
class SignalPipe {
 public:
  // Installs the handlers for the ending signals; done before curses starts, so that curses
  // leaves those signals to us.
  SignalPipe();
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Wakes the waits on a window-size change too, passing the signal on to the handler that
  // was installed before (curses' own, which notes it for its picture of the screen).
  void watch_window_changes();
  // The window changed size since the last call.
  bool take_window_changed();
  // Wakes the waits when the program goes on after a suspension (Ctrl+Z, then fg), when the
  // terminal shows whatever the shell left there: the host then draws its whole frame again.
  void watch_continue();
  // The program went on after a suspension since the last call.
  bool take_continued();

  // Readable whenever a signal came since the last drain().
  int fd() const { return read_fd_; }
  void drain();
  // The first ending signal that came, or 0.
  int quit_signal() const;

 private:
  int read_fd_ = -1;
  bool watching_window_ = false;
  bool watching_continue_ = false;
};

}  // namespace kc
