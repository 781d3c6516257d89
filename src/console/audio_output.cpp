#include "console/audio_output.h"

#include "console/audio/machine_audio.h"

namespace kc {

std::unique_ptr<AudioSink> make_default_audio_sink() {
  if (auto sink = open_machine_audio()) return sink;
  // No sound device: the console's own queue still keeps the pace, the game just is silent.
  return nullptr;
}

}  // namespace kc
