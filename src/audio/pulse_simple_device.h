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
    // What one write carries: 10.7 ms at 48 kHz, as SDL's buffer was. Each write wakes two
    // threads (this device's and the client library's), so smaller costs more while tones
    // play; silence is not written, so it adds nothing to a beep's wait after a pause.
    int buffer_frames = 512;
    // How far ahead of the speaker the writes run at most while tones play.
    int ahead_frames = 1024;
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
