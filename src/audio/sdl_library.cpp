#include "audio/sdl_library.h"

#include <dlfcn.h>

namespace kc {
namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const SdlLibrary* load() {
  // The name the library has on every Linux distribution, then the development link.
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) library = dlopen("libSDL2.so", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static SdlLibrary sdl;
  // Kept loaded for the life of the process: SDL's threads run its code until the end.
  const bool complete = find(library, "SDL_SetHint", sdl.set_hint) &&
                        find(library, "SDL_LogSetOutputFunction", sdl.log_set_output_function) &&
                        find(library, "SDL_InitSubSystem", sdl.init_subsystem) &&
                        find(library, "SDL_QuitSubSystem", sdl.quit_subsystem) &&
                        find(library, "SDL_OpenAudioDevice", sdl.open_audio_device) &&
                        find(library, "SDL_PauseAudioDevice", sdl.pause_audio_device) &&
                        find(library, "SDL_CloseAudioDevice", sdl.close_audio_device);
  return complete ? &sdl : nullptr;
}

}  // namespace

const SdlLibrary* sdl_library() {
  static const SdlLibrary* const loaded = load();
  return loaded;
}

}  // namespace kc
