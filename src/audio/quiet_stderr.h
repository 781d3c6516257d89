#pragma once

namespace kc {

// While a sound system is looked for, the libraries under it (ALSA above all, PulseAudio's
// cookie lookup) report every missing card or file on stderr, which is the terminal the game
// is drawn on. Their words mean only "no sound here", and the fallback says as much, so for
// the life of this object they go to /dev/null.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kc
