#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/flow.h"
#include "app/score_file_check.h"
#include "audio/audio_output.h"
#include "console/console.h"
#include "console/escaped_text.h"
#include "game/game.h"
#include "table/fatal_error.h"
#include "terminal/terminal_host.h"

namespace {

// The one line on stderr starts with the program's name; the layers below say only what
// went wrong.
constexpr const char* kProgramName = "keycascade";

// How the run ended, acted on once the terminal is back as it was.
struct Outcome {
  int status = 0;
  int signal_number = 0;  // the program was asked to end by this signal
  std::string message;    // for the one line on stderr
};

Outcome play(kc::TerminalHost& host) {
  try {
    kc::Console console(host);
    kc::Game game(console);
    kc::play_game(game);
    return {};
  } catch (const kc::QuitRequested& quit) {
    return {128 + quit.signal_number, quit.signal_number, {}};
  } catch (const kc::FatalError& error) {
    return {2, 0, error.what()};
  } catch (const std::exception& error) {
    return {1, 0, error.what()};
  } catch (...) {
    return {1, 0, "an unexpected error ended the program"};
  }
}

}  // namespace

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

int main() {
  Outcome outcome;
  try {
    // Before the terminal is taken over: a level whose result could not be recorded is never
    // begun, and the report stands on the screen the player started us from.
    kc::check_score_file(kc::kScoreFileName);
    kc::TerminalHost host(&kc::make_audio_sink);
    outcome = play(host);
    host.restore();
  } catch (const kc::FatalError& error) {
    outcome = {2, 0, error.what()};
  } catch (const std::exception& error) {
    // The terminal could not be used, or the sound output not be set up.
    outcome = {1, 0, error.what()};
  }
  if (!outcome.message.empty()) {
    // Whatever the message carries (a folder's name, a terminal type) reaches the terminal
    // the player started us from as text, never as a control sequence.
    const std::string shown = kc::with_control_bytes_escaped(outcome.message);
    std::fprintf(stderr, "%s: %s\n", kProgramName, shown.c_str());
  }
  // Ended by a signal: end the same way, now that the terminal is restored, so that the shell
  // or the program that started us sees what happened (status 128 + signal). SIGQUIT would
  // leave a core dump behind for no fault, so it only sets the status.
  if (outcome.signal_number != 0 && outcome.signal_number != SIGQUIT) {
    std::fflush(stderr);
    std::signal(outcome.signal_number, SIG_DFL);
    std::raise(outcome.signal_number);
  }
  return outcome.status;
}
