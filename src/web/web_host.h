#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "console/host.h"

namespace kc {

// The console in a web page, served by web/page.js: web/screen.js draws the screen on a
// canvas and mirrors its text in the document, web/keys.js turns keyboard events into PC
// keys, web/sound.js plays the tones with Web Audio and web/table.js keeps the score table. The
// game's waits give the browser its turn: they suspend the WebAssembly until a key or a timer
// resumes it, so the page stays live and a wait uses no processor time.
class WebHost final : public Host {
 public:
  std::int64_t now_us() override;
  double seconds_since_midnight() override;
  void present(const ScreenModel& screen) override;
  std::vector<PcKey> take_keys() override;
  bool wait_for_key(std::optional<std::int64_t> deadline_us) override;
  void sleep_until(std::int64_t deadline_us) override;
  void sound(const Tone& tone, std::int64_t start_us) override;

 private:
  // Appends every key the page holds.
  void take_page_keys(std::vector<PcKey>& keys);

  std::optional<std::uint64_t> shown_version_;
};

}  // namespace kc
