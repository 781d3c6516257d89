#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "audio/audio_sink.h"
#include "console/host.h"
#include "window/screen_painter.h"
#include "window/sdl_video.h"

namespace kc {

// No window could be opened: SDL2 is missing, or there is no display to open it on.
class WindowUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The console in a desktop window of its own, on SDL2's video and events: the 80 x 25 screen
// drawn in the PC's font and colours at the largest whole multiple that fits, the cursor
// blinking in its PC shape, keys as PC keys, and the sound through an audio sink. The waits
// sleep in SDL's event wait until an event or the moment, so the window uses no processor
// time while the game waits, and it draws only when the screen, the cursor's blink or the
// focus changes.
class WindowHost final : public Host {
 public:
  using SinkMaker = std::function<std::unique_ptr<AudioSink>()>;

  // Opens the window. Throws WindowUnavailable when it cannot.
  explicit WindowHost(const SinkMaker& make_sink);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Silences the sound and closes the window now; the destructor does it otherwise.
  void close();

  std::int64_t now_us() override;
  double seconds_since_midnight() override;
  void present(const ScreenModel& screen) override;
  std::vector<PcKey> take_keys() override;
  bool wait_for_key(std::optional<std::int64_t> deadline_us) override;
  void sleep_until(std::int64_t deadline_us) override;
  void sound(const Tone& tone, std::int64_t start_us) override;

  // The cursor's blink: lit and dark in halves of this, as a PC's text cursor.
  static constexpr std::int64_t kBlinkHalfUs = 267'000;

 private:
  void check_quit() const;
  void tick_audio();
  void handle_events();
  void handle(const SDL_Event& event);
  void on_key(const SDL_KeyboardEvent& key);
  void toggle_full_screen();
  // Sleeps until an event, the moment, the sink's next moment or the cursor's next blink.
  void block(std::optional<std::int64_t> wake_us);
  std::optional<std::int64_t> next_blink_us(std::int64_t now) const;
  Overlay overlay_at(std::int64_t now) const;
  // Paints what changed since the last paint, if anything did.
  void draw();

  const SdlVideo& sdl_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<AudioSink> sink_;
  ScreenPainter painter_;
  std::vector<PixelRect> changed_;
  std::vector<SDL_Rect> update_;
  std::vector<PcKey> pending_;
  std::optional<ScreenModel> shown_;
  std::optional<std::uint64_t> painted_version_;
  Overlay painted_overlay_{};
  bool surface_stale_ = true;         // the window's pixels are lost or of another size
  std::int64_t blink_origin_us_ = 0;  // when the cursor last came into view
  bool cursor_seen_ = false;
  bool focused_ = true;
  bool quit_ = false;
  bool closed_ = false;
};

}  // namespace kc
