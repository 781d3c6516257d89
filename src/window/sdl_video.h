#pragma once
#include <SDL.h>

namespace kc {

// The functions of SDL2 the window uses, looked up in the library the sound opens too (see
// audio/sdl_library.h): the window program starts, and says so in one line, on a machine
// without SDL2 as well as on one with it.
struct SdlVideo {
  decltype(&SDL_SetHint) set_hint = nullptr;
  decltype(&SDL_GetError) get_error = nullptr;
  decltype(&SDL_InitSubSystem) init_subsystem = nullptr;
  decltype(&SDL_QuitSubSystem) quit_subsystem = nullptr;
  decltype(&SDL_GetCurrentVideoDriver) current_video_driver = nullptr;
  decltype(&SDL_GetDisplayUsableBounds) display_usable_bounds = nullptr;
  decltype(&SDL_GetDisplayDPI) display_dpi = nullptr;
  decltype(&SDL_CreateWindow) create_window = nullptr;
  decltype(&SDL_DestroyWindow) destroy_window = nullptr;
  decltype(&SDL_SetWindowMinimumSize) set_window_minimum_size = nullptr;
  decltype(&SDL_SetWindowTitle) set_window_title = nullptr;
  decltype(&SDL_SetWindowIcon) set_window_icon = nullptr;
  decltype(&SDL_SetWindowFullscreen) set_window_fullscreen = nullptr;
  decltype(&SDL_GetWindowFlags) window_flags = nullptr;
  decltype(&SDL_GetWindowSurface) window_surface = nullptr;
  decltype(&SDL_UpdateWindowSurface) update_window_surface = nullptr;
  decltype(&SDL_UpdateWindowSurfaceRects) update_window_surface_rects = nullptr;
  decltype(&SDL_CreateRGBSurfaceWithFormat) create_surface = nullptr;
  decltype(&SDL_FreeSurface) free_surface = nullptr;
  decltype(&SDL_LockSurface) lock_surface = nullptr;
  decltype(&SDL_UnlockSurface) unlock_surface = nullptr;
  decltype(&SDL_MapRGB) map_rgb = nullptr;
  decltype(&SDL_StartTextInput) start_text_input = nullptr;
  decltype(&SDL_PollEvent) poll_event = nullptr;
  decltype(&SDL_WaitEventTimeout) wait_event_timeout = nullptr;
};

// SDL2's video functions, loaded at the first call; nullptr when SDL2 is not installed (or is
// too old to have them all).
const SdlVideo* sdl_video();

}  // namespace kc
