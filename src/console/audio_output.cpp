#include "console/audio_output.h"

#include "console/bell_sink.h"

namespace kc {

std::unique_ptr<AudioSink> make_default_audio_sink() {
  return std::make_unique<BellSink>();
}

}  // namespace kc
