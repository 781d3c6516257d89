#include "support/scenario.h"

#include "app/app.h"
#include "app/flow.h"

namespace kc::test {

Scenario::Scenario() {
  start_up(console);
  // Scenarios start at screens that come after the title, where the keys are programmed.
  program_function_keys(console);
  // The real game has started its background music by the time a level is played, so
  // sounds never hold the flow; scenarios start in that state.
  console.play_tune("MB");
}

Screen Scenario::run(Screen first) {
  Screen current = first;
  try {
    kc::run(game, first, [&](Screen s) {
      current = s;
      visited.push_back(s);
    });
  } catch (const ScriptExhausted&) {
    return current;
  }
  return Screen::kQuit;
}

Screen Scenario::step(Screen screen) {
  visited.push_back(screen);
  return show_screen(game, screen);
}

int Scenario::beeps() const {
  int count = 0;
  for (const auto& s : host.sounds()) count += s.tone == kBeepTone ? 1 : 0;
  return count;
}

std::vector<int> Scenario::notes() const {
  std::vector<int> frequencies;
  for (const auto& s : host.sounds()) {
    if (s.tone.frequency_hz != 0 && !(s.tone == kBeepTone)) {
      frequencies.push_back(s.tone.frequency_hz);
    }
  }
  return frequencies;
}

}  // namespace kc::test
