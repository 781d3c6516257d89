#pragma once
#include <cstddef>
#include <cstdint>

namespace kc {

// A way to the machine's sound system that, while open, asks for mono 16-bit samples on a
// thread of its own. It knows nothing of tones: OnDemandSink renders them, and decides when
// the device is open at all.
class SoundDevice {
 public:
  // Fills `frames` samples and returns how many of them belong to queued tones and their
  // silences; the rest is silence for want of anything to play, which a device need not
  // send. Called on the device's thread while it is open; must not block.
  using Render = std::size_t (*)(void* context, std::int16_t* samples, std::size_t frames);

  virtual ~SoundDevice() = default;
  // Connects and starts asking for samples; false when the sound system cannot be reached.
  // May take milliseconds, so it is never called on the game's thread.
  virtual bool open(Render render, void* context) = 0;
  // Stops asking: no call of `render` after this returns. Nothing when not open.
  virtual void close() = 0;
  // The rate the samples are asked at, the same whenever it opens.
  virtual int sample_rate_hz() const = 0;
  // The most frames one call of `render` is asked for (once opened).
  virtual int buffer_frames() const = 0;
  // A tone was queued while the device is open. A device that waits between renders while
  // nothing plays renders again at once, so that the tone does not wait out that pause; one
  // that asks on the sound system's clock has nothing to do. Called on the game's thread:
  // must not block.
  virtual void wake() {}
  // How far ahead of the speaker the renders may run: what was rendered last is heard that
  // much later. A sink that closes the device after a stretch of silence waits that long
  // besides, so that nothing written is cut off.
  virtual int frames_ahead() const { return 0; }
};

}  // namespace kc
