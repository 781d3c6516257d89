#pragma once
#include <termios.h>

#include <stdexcept>

#include "terminal/users_colours.h"

struct screen;  // curses' SCREEN

namespace kc {

// The terminal cannot be used: standard input or output is not a terminal, the terminal type
// is unknown, or it cannot place the cursor. The message is one line, ready for stderr.
struct TerminalUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Curses on the terminal of standard input and output, set up as the game needs it (keys one
// by one without echo, a read that never waits, the keypad's transmit mode), and the
// terminal put back exactly as it was found when it ends: curses restores most of it, and
// the settings saved at the start are then written back whole, so nothing it missed stays.
class CursesSession {
 public:
  CursesSession();
  ~CursesSession() { restore(); }
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;

  // Ends curses and restores the terminal; safe to call more than once.
  void restore();

  // The terminal shows the characters of the PC set that lie outside ASCII.
  bool utf8() const { return utf8_; }
  // The terminal sends each character as one byte, of Latin-1: a terminal that itself runs in
  // the plain C locale.
  bool reads_bytes() const { return reads_bytes_; }
  // The default and cursor colours the terminal reported at the start, where it did.
  const UsersColours& users_colours() const { return users_colours_; }
  // The terminal's settings as they were found, which the end writes back.
  const termios& saved_modes() const { return saved_; }

 private:
  void set_modes();

  termios saved_{};
  ::screen* screen_ = nullptr;
  bool active_ = false;
  bool utf8_ = false;
  bool reads_bytes_ = false;
  UsersColours users_colours_;
};

}  // namespace kc
