#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace kc {

// Thrown when the game waits for a key and the script has none left: the run stops there
// and the test inspects the screen, the state and the sounds.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the script has no more keys") {}
};

// A host for tests: keys arrive at scripted moments of a virtual clock that stands still
// while the game computes and jumps ahead when the game waits, so a 30-second round plays
// in milliseconds and every run is exactly repeatable.
class ScriptedHost : public Host {
 public:
  struct ScriptedKey {
    std::int64_t at_us = 0;
    PcKey key;
  };
  struct RecordedSound {
    Tone tone;
    std::int64_t start_us = 0;
  };

  // --- Writing the script. Keys are added at the script's cursor, a moment on the virtual
  // clock that starts at 0 and only moves forward.
  ScriptedHost& at_ms(std::int64_t ms);
  ScriptedHost& after_ms(std::int64_t ms);
  // Each byte of the text is one key.
  ScriptedHost& type(std::string_view text);
  ScriptedHost& press(PcKey key);
  ScriptedHost& press_function_key(int n);
  // The wall clock at virtual time 0, as seconds since midnight.
  void set_time_of_day(double seconds_since_midnight) {
    midnight_offset_s_ = seconds_since_midnight;
  }
  // Called with every frame the game presents, for tests of animations.
  void on_present(std::function<void(const ScreenModel&, std::int64_t now_us)> observer) {
    observer_ = std::move(observer);
  }

  // --- Reading what happened.
  const std::vector<RecordedSound>& sounds() const { return sounds_; }
  std::size_t keys_left() const { return script_.size(); }
  std::int64_t clock_us() const { return clock_us_; }

  // --- Host.
  std::int64_t now_us() override { return clock_us_; }
  double seconds_since_midnight() override;
  void present(const ScreenModel& screen) override;
  std::vector<PcKey> take_keys() override;
  bool wait_for_key(std::optional<std::int64_t> deadline_us) override;
  void sleep_until(std::int64_t deadline_us) override;
  void sound(const Tone& tone, std::int64_t start_us) override;

 private:
  std::deque<ScriptedKey> script_;
  std::int64_t cursor_us_ = 0;
  std::int64_t clock_us_ = 0;
  double midnight_offset_s_ = 12 * 3600.0;
  std::vector<RecordedSound> sounds_;
  std::function<void(const ScreenModel&, std::int64_t)> observer_;
};

}  // namespace kc
