#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "console/host.h"

namespace kc::soak {

// Thrown out of the game when the stream has given all its keys: the soak is over.
struct KeysSpent : std::runtime_error {
  KeysSpent() : std::runtime_error("every key of the soak has been played") {}
};

// Thrown when the game goes on for a long time of its clock without reading a key although
// keys keep arriving: a screen caught in a loop of its own.
struct Stalled : std::runtime_error {
  Stalled() : std::runtime_error("the game ran 15 minutes of its clock without reading a key") {}
};

// A host whose keys never run out: each one is made at the moment it arrives, so it can
// depend on what the screen shows then, and the gap to the next one is drawn with it. The
// clock is virtual, as on the scripted host: it stands still while the game computes and
// jumps ahead when the game waits, so a 30-second round plays in a moment.
class SoakHost : public Host {
 public:
  struct Arrival {
    PcKey key;
    std::int64_t gap_after_us = 0;  // until the key after this one
  };
  // `next` makes the key arriving now; it is called once per key.
  SoakHost(std::uint64_t key_budget, std::function<Arrival()> next)
      : key_budget_(key_budget), next_(std::move(next)) {}

  std::uint64_t keys_given() const { return keys_given_; }
  std::int64_t clock_us() const { return clock_us_; }

  std::int64_t now_us() override { return clock_us_; }
  double seconds_since_midnight() override;
  void present(const ScreenModel&) override {}
  std::vector<PcKey> take_keys() override;
  bool wait_for_key(std::optional<std::int64_t> deadline_us) override;
  void sleep_until(std::int64_t deadline_us) override;
  void sound(const Tone&, std::int64_t) override {}

 private:
  std::uint64_t key_budget_;
  std::function<Arrival()> next_;
  std::uint64_t keys_given_ = 0;
  std::int64_t clock_us_ = 0;
  std::int64_t next_arrival_us_ = 0;
  std::int64_t last_take_us_ = 0;
};

}  // namespace kc::soak
