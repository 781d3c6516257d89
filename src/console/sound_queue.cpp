/*
 * Lays tones end to end on a timeline: a tone starts when the one before it ends, or at once if
 * the queue has run dry.
 */
#include "console/sound_queue.h"

#include <algorithm>

namespace kc {

void SoundQueue::retire(std::int64_t now_us) {
  while (!entries_.empty() && entries_.front().end_us() <= now_us) entries_.pop_front();
}

std::int64_t SoundQueue::next_free_us(std::int64_t now_us) const {
  return entries_.empty() ? now_us : entries_.front().end_us();
}

std::int64_t SoundQueue::drained_us(std::int64_t now_us) const {
  // An entry not yet retired may have ended before now_us.
  return entries_.empty() ? now_us : std::max(now_us, entries_.back().end_us());
}

std::int64_t SoundQueue::enqueue(const Tone& tone, std::int64_t now_us) {
  const std::int64_t start = drained_us(now_us);
  entries_.push_back(Entry{tone, start});
  return start;
}

}  // namespace kc
