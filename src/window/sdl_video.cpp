/*
 * Finds SDL2's video functions at run time, so that the program does not need the library in order
 * to start. The first call to sdl_video opens the library and fills one table of function
 * pointers; later calls return the same answer, failure included. Callers get a complete table or
 * nullptr, so they need not check single entries.
 */
#include "window/sdl_video.h"

#include <dlfcn.h>

#include "audio/sdl_library.h"

namespace kc {
namespace {

// The pointer's type is deduced from the field passed in, so the name must be that of the function
// the field is declared for; dlsym itself checks no types.
template <typename Function>
bool find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const SdlVideo* load() {
  // The same names, so the same library, as the sound's: one SDL in the process.
  void* library = open_first(sdl_library_names(),
                             [](const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); });
  if (library == nullptr) return nullptr;
  // Static because callers keep the pointer after load returns. The library stays open for the
  // same reason: the table points into its code.
  static SdlVideo sdl;
  // The chain stops at the first name not found, leaving the later fields null; such a partly
  // filled table is not handed out.
  const bool complete =
      find(library, "SDL_SetHint", sdl.set_hint) && find(library, "SDL_GetError", sdl.get_error) &&
      find(library, "SDL_InitSubSystem", sdl.init_subsystem) &&
      find(library, "SDL_QuitSubSystem", sdl.quit_subsystem) &&
      find(library, "SDL_GetCurrentVideoDriver", sdl.current_video_driver) &&
      find(library, "SDL_GetDisplayUsableBounds", sdl.display_usable_bounds) &&
      find(library, "SDL_GetDisplayDPI", sdl.display_dpi) &&
      find(library, "SDL_CreateWindow", sdl.create_window) &&
      find(library, "SDL_DestroyWindow", sdl.destroy_window) &&
      find(library, "SDL_SetWindowMinimumSize", sdl.set_window_minimum_size) &&
      find(library, "SDL_SetWindowTitle", sdl.set_window_title) &&
      find(library, "SDL_SetWindowIcon", sdl.set_window_icon) &&
      find(library, "SDL_SetWindowFullscreen", sdl.set_window_fullscreen) &&
      find(library, "SDL_GetWindowFlags", sdl.window_flags) &&
      find(library, "SDL_GetWindowSurface", sdl.window_surface) &&
      find(library, "SDL_UpdateWindowSurface", sdl.update_window_surface) &&
      find(library, "SDL_UpdateWindowSurfaceRects", sdl.update_window_surface_rects) &&
      find(library, "SDL_CreateRGBSurfaceWithFormat", sdl.create_surface) &&
      find(library, "SDL_FreeSurface", sdl.free_surface) &&
      find(library, "SDL_LockSurface", sdl.lock_surface) &&
      find(library, "SDL_UnlockSurface", sdl.unlock_surface) &&
      find(library, "SDL_MapRGB", sdl.map_rgb) &&
      find(library, "SDL_StartTextInput", sdl.start_text_input) &&
      find(library, "SDL_PollEvent", sdl.poll_event) &&
      find(library, "SDL_WaitEventTimeout", sdl.wait_event_timeout);
  return complete ? &sdl : nullptr;
}

}  // namespace

const SdlVideo* sdl_video() {
  // Initialising a local static runs load once, even if threads make the first call together.
  static const SdlVideo* const loaded = load();
  return loaded;
}

}  // namespace kc
