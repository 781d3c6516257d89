#pragma once
#include <termios.h>

#include <string>

namespace kc {

// Leaves the terminal usable when the program dies of a fault (SIGSEGV, SIGBUS, SIGFPE,
// SIGABRT): the handler writes the given bytes (the cursor and colours given back, the keypad
// and the normal screen), writes the saved settings of the terminal back, and then dies of the
// same signal as it would have, core dump and all. Everything it does is safe in a handler:
// write(2), tcsetattr and raise, on data set aside at install time. Only one may exist at a
// time.
class CrashRestore {
 public:
  CrashRestore() = default;
  ~CrashRestore() { remove(); }
  CrashRestore(const CrashRestore&) = delete;
  CrashRestore& operator=(const CrashRestore&) = delete;

  // `bytes` go to standard output and `modes` to the terminal of standard input.
  void install(const std::string& bytes, const termios& modes);
  // Puts the handlers that were there before back: the terminal is the user's again.
  void remove();

 private:
  bool installed_ = false;
};

}  // namespace kc
