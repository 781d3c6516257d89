#pragma once
#include <string>

namespace kc {

// Gives the terminal its own cursor and colours back before the program stops for Ctrl+Z.
// Curses leaves its full-screen mode on that signal, but it knows nothing of the cursor's
// shape or of the colours the host drew in, and the shell would keep them. The handler
// writes the given bytes, then passes the signal on to the handler installed before it
// (curses', which stops the program); installed after curses, then. Only one may exist at a
// time; nothing is installed where the signal is ignored (a shell without job control).
class SuspendRestore {
 public:
  SuspendRestore() = default;
  ~SuspendRestore();
  SuspendRestore(const SuspendRestore&) = delete;
  SuspendRestore& operator=(const SuspendRestore&) = delete;

  // `bytes` go to standard output when the stop signal comes; called once.
  void install(const std::string& bytes);

 private:
  bool installed_ = false;
};

}  // namespace kc
