#pragma once
#include <sys/types.h>

#include <chrono>

#include "support/temp_directory.h"
#include "support/x_display.h"

namespace kc::test {

// A light window manager (openbox, with its stock settings) on a test's display, for what only
// a desktop does to a window: frames, full screen and back. Ended when the object goes.
class WindowManager {
 public:
  explicit WindowManager(const XDisplay& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Waits until it manages the display.
  bool wait_until_ready(const XDisplay& display, std::chrono::milliseconds timeout) const;

 private:
  TempDirectory home_{"kc-window-manager"};
  pid_t pid_ = -1;
};

}  // namespace kc::test
