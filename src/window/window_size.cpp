#include "window/window_size.h"

#include <algorithm>

#include "window/screen_painter.h"

namespace kc {
namespace {

// Room left for the title bar and the borders the desktop puts around the window.
constexpr int kFrameAllowance = 64;
constexpr int kOpeningScale = 2;

}  // namespace

WindowSize opening_size(int desktop_width, int desktop_height, int density) {
  density = std::max(1, density);
  int scale = kOpeningScale * density;
  if (desktop_width > 0 && desktop_height > 0) {
    const int fits = std::min((desktop_width - kFrameAllowance) / kScreenPixelWidth,
                              (desktop_height - kFrameAllowance) / kScreenPixelHeight);
    scale = std::max(1, std::min(scale, fits));
  }
  return {kScreenPixelWidth * scale, kScreenPixelHeight * scale};
}

int density_of_dpi(float dpi) {
  if (dpi <= 0) return 1;
  return std::max(1, static_cast<int>(dpi / 96.0f + 0.25f));
}

}  // namespace kc
