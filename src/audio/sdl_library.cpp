#include "audio/sdl_library.h"

#include <dlfcn.h>

namespace kc {
namespace {

// The names SDL2's library goes by, in the order tried: the name its packages install, then
// where the loader does not look by itself, then the development link. Only absolute paths
// besides bare names: a relative one would be looked for in the folder the game plays in.
constexpr const char* kNames[] = {
#if defined(__APPLE__)
    // Homebrew on Intel Macs (/usr/local/lib, searched by the loader), then on Apple silicon
    // and MacPorts, then the framework from SDL's own disk image.
    "libSDL2-2.0.0.dylib",
    "/opt/homebrew/lib/libSDL2-2.0.0.dylib",
    "/opt/local/lib/libSDL2-2.0.0.dylib",
    "/Library/Frameworks/SDL2.framework/SDL2",
    "libSDL2.dylib",
#else
    // Linux, FreeBSD and NetBSD's pkgsrc (in /usr/pkg/lib, where the loader does not look);
    // OpenBSD installs only libSDL2.so.X.Y, which its loader finds under the bare name.
    "libSDL2-2.0.so.0",
    "/usr/pkg/lib/libSDL2-2.0.so.0",
    "libSDL2.so",
#endif
};

}  // namespace

std::span<const char* const> sdl_library_names() {
  return kNames;
}

namespace {

const SdlLibrary* load() {
  void* library = open_first(sdl_library_names(),
                             [](const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); });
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
