#pragma once

namespace kc {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The window's first size, in the desktop's units: the screen at twice its size where the
// desktop (`desktop_width` x `desktop_height`, 0 when unknown) has room for that and the
// window's frame, else the largest whole multiple that has room, and at least once. `density`
// is how many pixels a desktop unit has (2 on a HiDPI display that SDL does not scale itself,
// 1 elsewhere): the size is then that many times larger, so the screen looks as large.
WindowSize opening_size(int desktop_width, int desktop_height, int density);

// Pixels per desktop unit from a display's dots per inch (0 when unknown): whole multiples
// of the usual 96, rounded down from a quarter below the next.
int density_of_dpi(float dpi);

}  // namespace kc
