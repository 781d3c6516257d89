#include "soak/soak_host.h"

#include <algorithm>

namespace kc::soak {

double SoakHost::seconds_since_midnight() {
  // A morning start, so a long soak passes midnight and the rounds' clock sees it.
  return 8 * 3600.0 + static_cast<double>(clock_us_) / 1e6;
}

std::vector<PcKey> SoakHost::take_keys() {
  std::vector<PcKey> arrived;
  while (next_arrival_us_ <= clock_us_) {
    if (keys_given_ == key_budget_) throw KeysSpent();
    const Arrival arrival = next_();
    ++keys_given_;
    arrived.push_back(arrival.key);
    next_arrival_us_ += std::max<std::int64_t>(arrival.gap_after_us, 0);
  }
  last_take_us_ = clock_us_;
  return arrived;
}

bool SoakHost::wait_for_key(std::optional<std::int64_t> deadline_us) {
  if (deadline_us && next_arrival_us_ > *deadline_us) {
    sleep_until(*deadline_us);
    return false;
  }
  sleep_until(next_arrival_us_);
  return true;
}

void SoakHost::sleep_until(std::int64_t deadline_us) {
  // The longest a screen shows without reading keys is the title's animation, well under a
  // minute; the longest gap between keys is 40 seconds.
  constexpr std::int64_t kStallUs = 15 * 60 * 1'000'000LL;
  clock_us_ = std::max(clock_us_, deadline_us);
  if (clock_us_ - last_take_us_ > kStallUs) throw Stalled();
}

}  // namespace kc::soak
