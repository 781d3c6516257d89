#pragma once
#include <SDL.h>

#include "window/sdl_video.h"

namespace kc {

// Gives the window the game's icon, for the desktop's task bar and window switcher.
void set_window_icon(const SdlVideo& sdl, SDL_Window* window);

}  // namespace kc
