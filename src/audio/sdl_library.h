#pragma once
#include <SDL.h>

#include <span>

#include "audio/library_loading.h"

namespace kc {

// The few functions of SDL2 that the sound output uses, loaded when sound is first opened
// rather than when the program starts: SDL2 brings some fifty libraries with it (X11,
// Wayland, PulseAudio, codecs), and loading them at exec would hold the first frame back by
// several milliseconds. The sound opens on a thread of its own, so they load there.
struct SdlLibrary {
  decltype(&SDL_SetHint) set_hint = nullptr;
  decltype(&SDL_LogSetOutputFunction) log_set_output_function = nullptr;
  decltype(&SDL_InitSubSystem) init_subsystem = nullptr;
  decltype(&SDL_QuitSubSystem) quit_subsystem = nullptr;
  decltype(&SDL_OpenAudioDevice) open_audio_device = nullptr;
  decltype(&SDL_PauseAudioDevice) pause_audio_device = nullptr;
  decltype(&SDL_CloseAudioDevice) close_audio_device = nullptr;
};

// SDL2, loaded at the first call (from any thread); nullptr when it is not installed.
const SdlLibrary* sdl_library();

// The file names the library is looked for under on this system, in order.
std::span<const char* const> sdl_library_names();

}  // namespace kc
