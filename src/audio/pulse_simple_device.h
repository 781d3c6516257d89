#pragma once
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "audio/sound_device.h"

struct pa_simple;

namespace kc {

// The machine's sound through a PulseAudio server (or PipeWire's), by its simple client
// library. While open, a thread of this device renders a short buffer and writes it to the
// server, which takes it as soon as it has room; silence for want of tones it renders at the
// speaker's pace but does not send. Closing ends the stream and the connection, so that
// nothing wakes while no sound plays.
class PulseSimpleDevice final : public SoundDevice {
 public:
  struct Options {
    int sample_rate_hz = 48'000;
    // What one write carries: 21 ms at 48 kHz. Each write wakes two threads (this device's
    // and the client library's), so smaller costs more while tones play; silence is not
    // written, so it adds nothing to a beep's wait after a pause.
    int buffer_frames = 1024;
    // How far ahead of the speaker the writes run at most while tones play: room for one
    // late wake-up of this thread on a busy machine without a gap in the sound.
    int ahead_frames = 2048;
  };

  explicit PulseSimpleDevice(const Options& options);
  PulseSimpleDevice() : PulseSimpleDevice(Options{}) {}
  ~PulseSimpleDevice() override;
  PulseSimpleDevice(const PulseSimpleDevice&) = delete;
  PulseSimpleDevice& operator=(const PulseSimpleDevice&) = delete;

  // Connects to the server that PULSE_SERVER or the user's session names.
  bool open(Render render, void* context) override;
  void close() override;
  int sample_rate_hz() const override { return options_.sample_rate_hz; }
  int buffer_frames() const override { return options_.buffer_frames; }

 private:
  void write_until_closed();

  Options options_;
  pa_simple* stream_ = nullptr;
  Render render_ = nullptr;
  void* context_ = nullptr;
  std::vector<std::int16_t> buffer_;
  std::atomic<bool> closing_{false};
  std::thread writer_;
};

}  // namespace kc
