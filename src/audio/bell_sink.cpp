#include "audio/bell_sink.h"

#include <algorithm>

namespace kc {

BellSink::BellSink(std::function<void()> ring) : ring_(std::move(ring)) {}

void BellSink::play(const Tone& tone, std::int64_t start_us) {
  if (tone != kBeepTone) return;
  // Kept in order even if a caller's times ever ran backwards, so the front is always next.
  due_us_.insert(std::upper_bound(due_us_.begin(), due_us_.end(), start_us), start_us);
}

void BellSink::tick(std::int64_t now_us) {
  bool due = false;
  while (!due_us_.empty() && due_us_.front() <= now_us) {
    due_us_.pop_front();
    due = true;
  }
  if (due) ring_();
}

std::optional<std::int64_t> BellSink::next_tick_us() const {
  if (due_us_.empty()) return std::nullopt;
  return due_us_.front();
}

}  // namespace kc
