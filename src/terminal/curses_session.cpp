#include "terminal/curses_session.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/escaped_text.h"
#include "terminal/curses_api.h"
#include "terminal/utf8_probe.h"

namespace kc {
namespace {

// How long a terminal has to answer a question (its colours; in the plain C locale, whether it
// decodes UTF-8): a terminal answers within milliseconds, even over a slow network; one that
// never answers costs the start-up no more than this.
constexpr int kProbeTimeoutMs = 100;

enum class Charset { kUtf8, kPlain, kOther };

// Takes the user's character set, which is all curses needs for wide characters. Only that
// part of the locale: the game writes and reads numbers with a decimal point whatever the
// user's language, and a locale's number format would change them. Plain is the C locale
// (an unset LANG, common in containers and remote shells), which says nothing of the
// terminal.
Charset choose_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (std::strcmp(codeset, "UTF-8") == 0) return Charset::kUtf8;
  if (std::strcmp(codeset, "ANSI_X3.4-1968") == 0) return Charset::kPlain;
  return Charset::kOther;
}

// Under the plain C locale a terminal usually decodes UTF-8 all the same, as practically
// every terminal does now; but one that itself runs in that locale shows each byte as a
// character, and sends a typed letter as one byte of Latin-1. The terminal is asked. One that
// gives no answer in time is taken to decode UTF-8, so that none is kept waiting.
bool plain_locale_terminal_decodes_utf8() {
  std::fflush(stdout);
  if (probe_utf8(STDIN_FILENO, STDOUT_FILENO, kProbeTimeoutMs) == Utf8Answer::kMore) {
    return false;
  }
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr &&
         std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

bool can_place_cursor() {
  char name[] = "cup";
  const char* cup = tigetstr(name);
  return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

// The terminal type as the messages name it, its control bytes escaped: TERM may hold
// anything.
std::string terminal_type() {
  const char* term = std::getenv("TERM");
  return with_control_bytes_escaped(term != nullptr ? term : "");
}

}  // namespace

CursesSession::CursesSession() {
  if (isatty(STDIN_FILENO) == 0) {
    throw TerminalUnavailable("standard input is not a terminal");
  }
  if (isatty(STDOUT_FILENO) == 0) {
    throw TerminalUnavailable("standard output is not a terminal");
  }
  if (tcgetattr(STDIN_FILENO, &saved_) != 0) {
    throw TerminalUnavailable("cannot read the settings of the terminal");
  }
  const Charset charset = choose_locale();
  const std::string type = terminal_type();
  if (type.empty()) {
    throw TerminalUnavailable("the terminal type is not set (TERM is empty)");
  }
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    throw TerminalUnavailable("the terminal type \"" + type + "\" is unknown");
  }
  set_term(screen_);
  active_ = true;
  if (!can_place_cursor()) {
    restore();
    throw TerminalUnavailable("the terminal type \"" + type + "\" cannot place the cursor");
  }
  set_modes();
  if (may_ask_colours(type)) {
    std::fflush(stdout);
    users_colours_ = ask_users_colours(STDIN_FILENO, STDOUT_FILENO, kProbeTimeoutMs);
  }
  // Asked once curses has set the terminal up: keys come one by one without echo, and the
  // full-screen mode has cleared the spot the question uses.
  utf8_ = charset == Charset::kUtf8 ||
          (charset == Charset::kPlain && plain_locale_terminal_decodes_utf8());
  reads_bytes_ = charset == Charset::kPlain && !utf8_;
}

void CursesSession::set_modes() {
  cbreak();  // keys one by one; Ctrl+C still raises SIGINT
  noecho();
  nonl();  // Enter arrives as 13, as on a PC
  intrflush(stdscr, FALSE);
  // The keypad in its transmit mode, which the description's key strings are written for:
  // the host matches them (key_strings.h). Curses itself reads no key.
  keypad(stdscr, TRUE);
  // Curses draws no frame of the game (the host writes each one itself, terminal_output.h),
  // only the full-screen mode's first clear below and what endwin sends; a key already
  // waiting must not make it break off even those.
  typeahead(-1);
  // Flow control off, so Ctrl+S and Ctrl+Q reach the game as keys; and a read that never
  // waits, returning what has come or nothing, which the terminal's own settings give without
  // touching the flags of a descriptor the shell shares. Curses is told that this is now its
  // mode, so a return from suspension keeps it.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }
  if (has_colors()) start_color();
  // Curses only enters the full-screen mode and clears it: the host draws every frame
  // itself. Curses is told the cursor is hidden, so that whenever it leaves (a suspension,
  // the end) it makes the cursor visible again.
  refresh();
  curs_set(0);
}

void CursesSession::restore() {
  if (!active_) return;
  active_ = false;
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  std::fflush(stdout);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

}  // namespace kc
