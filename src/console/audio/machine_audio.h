#pragma once
#include <memory>

#include "console/audio_sink.h"

namespace kc {

// The machine's own sound output when this build has one (SDL2) and a device opens;
// nullptr otherwise, and the caller falls back to what the terminal offers.
std::unique_ptr<AudioSink> open_machine_audio();

}  // namespace kc
