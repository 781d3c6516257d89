#pragma once
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "audio/audio_sink.h"

namespace kc {

// The sound output in a process of its own. The sound libraries and everything they bring
// (some thirty libraries and megabytes of mappings for a sound server's client, fifty for
// SDL2's) then never enter the game's process, which stays as small as one built without
// sound. On a virtual machine every wake-up of a process costs more the more memory it has
// mapped: with the libraries loaded, the kernel's share of a round's step (the wait and the
// write to the terminal) came to twice a bare program's.
//
// The process is forked at once, while the game still has a single thread, and then waits:
// a program that never asks for sound never starts a sound system. open() asks it to open
// the device and waits for the answer; it then plays the tones sent to it, and ends with the
// game, or as soon as there was no device.
class SoundProcess {
 public:
  using Opener = std::function<std::unique_ptr<AudioSink>()>;

  // How long open() waits for the answer. A device answers in milliseconds, SDL2's probing of
  // its drivers in a tenth of a second; a server that took the connection and went quiet
  // never does, and meanwhile the tones kept for the device wake the game every millisecond.
  static constexpr std::chrono::milliseconds kAnswerWithin{5'000};

  // `open` runs in the new process when open() asks for it; its sink plays the tones there.
  // Without a process (the fork failed) open() answers as if there were no device.
  explicit SoundProcess(Opener open, std::chrono::milliseconds answer_within = kAnswerWithin);
  ~SoundProcess();
  SoundProcess(const SoundProcess&) = delete;
  SoundProcess& operator=(const SoundProcess&) = delete;

  // Asks the process to open its device and waits for the answer. A sink that sends the
  // tones over when there was one (this object's process then belongs to it), nullptr when
  // there was none, no answer in time, or no process; the process has then ended. Once only.
  std::unique_ptr<AudioSink> open();

  // Gives up an opening that has not answered: kills the process, so that open() returns
  // nullptr at once. From any thread, while open() waits on another: a sound server that
  // takes a connection and never answers must not hold the game's end, nor the terminal's
  // restoring that follows it. Does nothing once open() has answered.
  void abandon();

  // The process, while there is one that this object still owns (for tests).
  pid_t pid() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pid_;
  }

 private:
  std::chrono::milliseconds answer_within_;
  int socket_ = -1;
  mutable std::mutex mutex_;  // guards pid_ between open() and abandon()
  pid_t pid_ = -1;            // until the process is reaped or handed to a sink
};

}  // namespace kc
