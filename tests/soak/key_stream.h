#pragma once
#include <cstdint>
#include <random>

#include "console/screen_model.h"
#include "game/screen.h"
#include "soak/soak_host.h"

namespace kc::soak {

// The keys of the soak: random, but weighted by the screen showing so that every screen is
// reached. Each screen's answers (the space bar on the title prompt, Y and N on the
// questions, digits on the level menu...) come up more often than chance would have them,
// and on the typing screens a typist reads the screen and types what it asks for, as well as
// the game's current player types: one player hits nearly every key, which reaches the
// advancement question, another only mashes. Bursts and long pauses come between keys.
class KeyStream {
 public:
  explicit KeyStream(std::uint64_t seed) : random_(seed) {}

  // A new player, with a typing accuracy of their own.
  void new_player();
  SoakHost::Arrival next(Screen screen, const ScreenModel& shown);

 private:
  PcKey any_key();
  std::int64_t gap_us();
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::mt19937_64 random_;
  double accuracy_ = 0.9;
};

}  // namespace kc::soak
