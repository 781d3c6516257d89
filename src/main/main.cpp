// The game in the terminal it was started from (the terminal host).
#include "app/program_name.h"
#include "app/score_file_check.h"
#include "audio/audio_output.h"
#include "game/game.h"
#include "main/run_game.h"
#include "terminal/terminal_host.h"

int main() {
  kc::Outcome outcome;
  try {
    // Before the terminal is taken over: a level whose result could not be recorded is never
    // begun, and the report stands on the screen the player started us from.
    kc::check_score_file(kc::kScoreFileName);
    kc::TerminalHost host(&kc::make_separate_audio_sink);
    outcome = kc::run_game(host);
    host.restore();
  } catch (...) {
    // The table is unfit, the terminal could not be used, or the sound output not be set up.
    outcome = kc::failure_outcome();
  }
  return kc::finish(outcome, kc::kProgramName);
}
