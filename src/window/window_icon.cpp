/*
 * Builds a 64 by 64 surface from generated pixels and hands it to SDL as the window's icon.
 */
#include "window/window_icon.h"

#include <cstring>

#include "window/icon_image.h"

namespace kc {

void set_window_icon(const SdlVideo& sdl, SDL_Window* window) {
  constexpr int kSize = 64;
  SDL_Surface* icon = sdl.create_surface(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
  if (icon == nullptr) return;  // the desktop's own icon, then
  const std::vector<std::uint32_t> pixels = icon_pixels(kSize);
  for (int y = 0; y < kSize; ++y) {
    // Copied row by row because the surface's pitch may exceed the 256 bytes that 64 pixels take.
    std::memcpy(static_cast<char*>(icon->pixels) + y * icon->pitch, pixels.data() + y * kSize,
                kSize * sizeof(std::uint32_t));
  }
  sdl.set_window_icon(window, icon);
  sdl.free_surface(icon);
}

}  // namespace kc
