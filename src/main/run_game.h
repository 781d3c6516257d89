#pragma once
#include <string>

#include "console/host.h"

namespace kc {

// How a run ended, acted on once the host has put the display back as it was.
struct Outcome {
  int status = 0;
  int signal_number = 0;  // the program was asked to end by this signal
  std::string message;    // for the one line on stderr
};

// The outcome of the failure being handled, called inside a catch block: status 2 and its
// message for a FatalError (the table), 1 for anything else.
Outcome failure_outcome();

// Plays the game on the host; the player's quitting, a signal and every failure end it with an
// outcome, not an exception.
Outcome run_game(Host& host);

// Says what went wrong in one line on stderr, starting with the program's name (the layers
// below say only what went wrong), and returns the exit status. Ended by a signal, the program
// ends the same way, so that the shell or the program that started it sees what happened
// (status 128 + signal); SIGQUIT would leave a core dump behind for no fault, so it only sets
// the status.
int finish(const Outcome& outcome, const char* program_name);

}  // namespace kc
