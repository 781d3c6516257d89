#pragma once
#include <cstdint>
#include <memory>

#include "audio/sound_device.h"

namespace kc {

// The machine's sound through SDL's audio subsystem alone (no window, no video), for systems
// where no lighter route is found. SDL's audio thread calls back for each small buffer; while
// a device is open it does so without end, silent or not, so the device is opened only for
// the tones (OnDemandSink decides when).
class SdlAudioDevice final : public SoundDevice {
 public:
  struct Options {
    int sample_rate_hz = 48'000;
    // Small, so that a beep starts within a few milliseconds of the key that caused it.
    int buffer_frames = 512;
  };

  // Nothing is loaded or started until the first open.
  explicit SdlAudioDevice(const Options& options);
  SdlAudioDevice() : SdlAudioDevice(Options{}) {}
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  // Starts SDL's audio (the first time) and opens the default output device. When no device
  // opens, SDL's audio is shut again, so that a later attempt starts afresh.
  bool open(Render render, void* context) override;
  void close() override;
  int sample_rate_hz() const override { return options_.sample_rate_hz; }
  int buffer_frames() const override { return buffer_frames_; }

 private:
  static void callback(void* self, std::uint8_t* stream, int length);

  Options options_;
  int buffer_frames_;
  std::uint32_t device_ = 0;
  bool subsystem_started_ = false;
  Render render_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace kc
