/*
 * Feeds queued keys to the game against a clock that advances only in sleep_until(). The
 * script-writing calls append keys stamped with a shared cursor; wait_for_key() moves the clock to
 * the front key's moment, and take_keys() then removes it. Both look only at the front, so the
 * queue has to stay in time order.
 */
#include "console/scripted_host.h"

#include <algorithm>

namespace kc {

ScriptedHost& ScriptedHost::at_ms(std::int64_t ms) {
  // A moment behind the cursor changes nothing: at_ms(500) after at_ms(2000) leaves it at
  // 2,000,000 us.
  cursor_us_ = std::max(cursor_us_, ms * 1000);
  return *this;
}

ScriptedHost& ScriptedHost::after_ms(std::int64_t ms) {
  cursor_us_ += ms * 1000;
  return *this;
}

ScriptedHost& ScriptedHost::type(std::string_view text) {
  for (char c : text) press(PcKey::character(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedHost& ScriptedHost::press(PcKey key) {
  script_.push_back(ScriptedKey{cursor_us_, key});
  return *this;
}

ScriptedHost& ScriptedHost::press_function_key(int n) {
  return press(PcKey::extended(scan::function_key(n)));
}

double ScriptedHost::seconds_since_midnight() {
  return midnight_offset_s_ + static_cast<double>(clock_us_) / 1e6;
}

void ScriptedHost::present(const ScreenModel& screen) {
  if (observer_) observer_(screen, clock_us_);
}

std::vector<PcKey> ScriptedHost::take_keys() {
  std::vector<PcKey> arrived;
  while (!script_.empty() && script_.front().at_us <= clock_us_) {
    arrived.push_back(script_.front().key);
    script_.pop_front();
  }
  return arrived;
}

bool ScriptedHost::wait_for_key(std::optional<std::int64_t> deadline_us) {
  if (script_.empty()) {
    if (!deadline_us) throw ScriptExhausted();
    sleep_until(*deadline_us);
    return false;
  }
  const std::int64_t arrival = script_.front().at_us;
  if (deadline_us && arrival > *deadline_us) {
    sleep_until(*deadline_us);
    return false;
  }
  // The key stays queued for take_keys(); one already due leaves the clock alone.
  sleep_until(arrival);
  return true;
}

void ScriptedHost::sleep_until(std::int64_t deadline_us) {
  clock_us_ = std::max(clock_us_, deadline_us);
}

void ScriptedHost::sound(const Tone& tone, std::int64_t start_us) {
  sounds_.push_back(RecordedSound{tone, start_us});
}

}  // namespace kc
