#include "main/run_game.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "app/flow.h"
#include "app/program_name.h"
#include "console/console.h"
#include "console/escaped_text.h"
#include "game/game.h"
#include "table/fatal_error.h"

namespace kc {

Outcome failure_outcome() {
  try {
    throw;
  } catch (const FatalError& error) {
    return {2, 0, error.what()};
  } catch (const std::exception& error) {
    return {1, 0, error.what()};
  } catch (...) {
    return {1, 0, kUnexpectedFailure};
  }
}

Outcome run_game(Host& host) {
  try {
    Console console(host);
    Game game(console);
    play_game(game);
    return {};
  } catch (const QuitRequested& quit) {
    return {quit.signal_number == 0 ? 0 : 128 + quit.signal_number, quit.signal_number, {}};
  } catch (...) {
    return failure_outcome();
  }
}

int finish(const Outcome& outcome, const char* program_name) {
  if (!outcome.message.empty()) {
    // Whatever the message carries (a folder's name, a terminal type) reaches the terminal
    // the player started us from as text, never as a control sequence.
    const std::string shown = with_control_bytes_escaped(outcome.message);
    std::fprintf(stderr, "%s: %s\n", program_name, shown.c_str());
  }
  if (outcome.signal_number != 0 && outcome.signal_number != SIGQUIT) {
    std::fflush(stderr);
    std::signal(outcome.signal_number, SIG_DFL);
    std::raise(outcome.signal_number);
  }
  return outcome.status;
}

}  // namespace kc

#if defined(__SANITIZE_ADDRESS__)
// Curses keeps a little memory for the life of the process by design (a failed start-up
// included), and so does SDL for the thread that opened the sound device (its per-thread data),
// which it never frees for a thread it did not start; a leak check run of the program should
// report our leaks, not those.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncursesw.so\nleak:libSDL2\n";
}
// The one line on stderr stays one line in such a run too.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif
