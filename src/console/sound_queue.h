#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "console/tone.h"

namespace kc {

// When each queued sound plays, as a pure model of time: entries play back to back from the
// moment they are queued, and an entry leaves the queue when it has finished. The console
// keeps this model whatever the audio output is, so that the game's pace never depends on
// the sound hardware.
class SoundQueue {
 public:
  static constexpr std::size_t kCapacity = 256;

  struct Entry {
    Tone tone;
    std::int64_t start_us = 0;
    std::int64_t end_us() const { return start_us + tone.duration_us; }
  };

  // Forgets the entries that have finished by `now_us`.
  void retire(std::int64_t now_us);
  bool full() const { return entries_.size() >= kCapacity; }
  // When the oldest entry finishes and frees a place (now when empty).
  std::int64_t next_free_us(std::int64_t now_us) const;
  // When everything queued has played.
  std::int64_t drained_us(std::int64_t now_us) const;
  // Appends a tone; returns the moment it starts playing.
  std::int64_t enqueue(const Tone& tone, std::int64_t now_us);

 private:
  std::deque<Entry> entries_;
};

}  // namespace kc
