// The game in a desktop window of its own (the window host), started in the player's folder
// as the terminal game is.
#include <cstdio>
#include <functional>
#include <memory>

#include "app/score_file_check.h"
#include "audio/audio_output.h"
#include "game/game.h"
#include "main/run_game.h"
#include "window/window_host.h"

namespace {

constexpr const char* kProgramName = "keycascade-window";

// A window has no bell to ring: where no sound device opens, beeps are silent.
std::unique_ptr<kc::AudioSink> make_sink() {
  return kc::make_audio_sink([] {});
}

}  // namespace

int main() {
  kc::Outcome outcome;
  try {
    kc::check_score_file(kc::kScoreFileName);
    kc::WindowHost host(&make_sink);
    outcome = kc::run_game(host);
    host.close();
  } catch (...) {
    // The table is unfit, no window could be opened, or the sound output not be set up.
    outcome = kc::failure_outcome();
  }
  return kc::finish(outcome, kProgramName);
}
