#pragma once
#include <thread>

#include "audio/sound_device.h"
#include "audio/tone_writer.h"

struct pa_simple;

namespace kc {

// The machine's sound through a PulseAudio server (or PipeWire's), by its simple client
// library. While open, a thread of this device renders the queued tones and writes them to
// the server in long pieces, as far ahead of the speaker as the server takes: every write
// wakes this thread and the client library's, and a round's stream of notes would otherwise
// wake them fifty times a second. Only the tones are sent, never silence for want of them, so
// a tone queued after the last has been written goes straight out and plays as soon as the
// stream reaches it. Closing ends the stream and the connection, so that nothing wakes while
// no sound plays.
class PulseSimpleDevice final : public SoundDevice {
 public:
  struct Options {
    int sample_rate_hz = 48'000;
    // The most one write carries: 200 ms at 48 kHz. A close waits for a write that waits
    // for room, so at most this long.
    int buffer_frames = 9'600;
    // How far ahead of the speaker the writes run at most: 500 ms. The server (which the
    // simple library asks to fit its buffers to this total) keeps two writes of it in the
    // stream's buffer, so that the next is written while the last still plays, and gives
    // half of the rest, 50 ms, to the sink's own buffer. With nothing left over for the
    // sink, it ran the sink at the least latency it has: a null sink woke the server 2,000
    // times a second while a tone played.
    int ahead_frames = 24'000;
    // What the server waits for before it plays a stream that has run dry: 5 ms, so a beep
    // after a pause sounds at once; a tone shorter than that is sent with silence after it.
    int start_frames = 240;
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
  void wake() override { tones_.wake(); }
  int frames_ahead() const override { return options_.ahead_frames; }

 private:
  Options options_;
  pa_simple* stream_ = nullptr;
  ToneWriter tones_;
  std::thread writer_;
};

}  // namespace kc
