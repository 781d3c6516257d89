#include "console/audio_output.h"

#include "console/audio/machine_audio.h"
#include "console/bell_sink.h"

namespace kc {

std::unique_ptr<AudioSink> make_default_audio_sink() {
  if (auto sink = open_machine_audio()) return sink;
  // No sound device: beeps ring the terminal bell, notes are silent, and the console's own
  // queue still keeps the pace.
  return std::make_unique<BellSink>();
}

}  // namespace kc
