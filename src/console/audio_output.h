#pragma once
#include <memory>

#include "console/audio_sink.h"

namespace kc {

// The sound output the terminal host plays through on this machine.
std::unique_ptr<AudioSink> make_default_audio_sink();

}  // namespace kc
