#include "window/window_host.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#ifdef KC_HAVE_TIMER_SLACK
#include <sys/prctl.h>
#endif

#include "audio/machine_clock.h"
#include "audio/session_bus.h"
#include "window/pc_palette.h"
#include "window/window_icon.h"
#include "window/window_keys.h"
#include "window/window_size.h"

namespace kc {
namespace {

// The signal that asked the program to end, 0 while none has: SDL's own handlers only post a
// quit event at its next look for events, and would not say which signal it was.
volatile std::sig_atomic_t quit_signal = 0;

extern "C" void on_quit_signal(int signal_number) {
  quit_signal = signal_number;
}

void watch_quit_signals() {
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(s, &action, nullptr);
}

// SDL's event wait goes on through a signal; the waits are cut into pieces no longer than
// this, so that a signal ends the game within it.
constexpr std::int64_t kLongestWaitUs = 200'000;

void sleep_to(std::int64_t us) {
  timespec at{};
  at.tv_sec = static_cast<time_t>(us / 1'000'000);
  at.tv_nsec = static_cast<long>(us % 1'000'000 * 1'000);
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
#if defined(__APPLE__) || defined(_WIN32)
  return true;
#else
  return false;
#endif
}

const SdlVideo& load_sdl() {
  const SdlVideo* sdl = sdl_video();
  if (sdl == nullptr) throw WindowUnavailable("SDL2 could not be loaded (libSDL2-2.0.so.0)");
  return *sdl;
}

std::uint32_t map(const SdlVideo& sdl, const SDL_PixelFormat* format, int colour) {
  const std::uint32_t rgb = kPcPalette[static_cast<std::size_t>(colour)];
  return sdl.map_rgb(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                     static_cast<Uint8>(rgb));
}

}  // namespace

WindowHost::WindowHost(const SinkMaker& make_sink) : sdl_(load_sdl()), painter_(0, 0) {
  // The game ends on these signals as in the terminal, with the table whole (QuitRequested).
  sdl_.set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A typing tutor is no film: the screen saver and the compositor stay as the desktop has
  // them.
  sdl_.set_hint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl_.set_hint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Only a desktop's display: left to itself, SDL would take its off-screen driver where there
  // is none, and the game would play on unseen. SDL_VIDEODRIVER still chooses any other.
  sdl_.set_hint(SDL_HINT_VIDEODRIVER, "x11,wayland,cocoa,windows");
  // Asked first, so that no library says in lines of its own that it found none.
  if (!has_display()) {
    throw WindowUnavailable(
        "no display to open a window on (neither DISPLAY nor "
        "WAYLAND_DISPLAY is set)");
  }
  // SDL's video looks for the session bus as its sound does (for input methods and the
  // screen saver): where none runs, none is started for the game's sake.
  keep_sound_from_starting_a_session_bus();
  watch_quit_signals();
  if (sdl_.init_subsystem(SDL_INIT_VIDEO) != 0) {
    throw WindowUnavailable(std::string("cannot open a window on the display (") +
                            sdl_.get_error() + ")");
  }
#ifdef KC_HAVE_TIMER_SLACK
  // The rounds wake every few milliseconds on a schedule, as in the terminal.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
  SDL_Rect desktop{0, 0, 0, 0};
  float dpi = 0;
  if (sdl_.display_usable_bounds(0, &desktop) != 0) desktop = {0, 0, 0, 0};
  if (sdl_.display_dpi(0, &dpi, nullptr, nullptr) != 0) dpi = 0;
  // SDL scales a window for a HiDPI display itself everywhere but on X11, where the desktop's
  // density is known only from its dots per inch.
  const char* driver = sdl_.current_video_driver();
  const bool x11 = driver != nullptr && std::string_view(driver) == "x11";
  // On X11 the window's pixels go to the server as they are (shared memory) rather than
  // through OpenGL, which without a graphics card is Mesa drawing in software: a round cost
  // a third of a core that way. Elsewhere SDL has only the OpenGL way, or its own software
  // one, and picks.
  if (x11) sdl_.set_hint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const WindowSize size = opening_size(desktop.w, desktop.h, x11 ? density_of_dpi(dpi) : 1);
  window_ =
      sdl_.create_window("Keycascade", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    const std::string error = sdl_.get_error();
    sdl_.quit_subsystem(SDL_INIT_VIDEO);
    throw WindowUnavailable("cannot open a window (" + error + ")");
  }
  sdl_.set_window_minimum_size(window_, kScreenPixelWidth, kScreenPixelHeight);
  set_window_icon(sdl_, window_);
  sdl_.start_text_input();
  // Black until the game draws its first screen.
  draw();
  sink_ = make_sink();
}

WindowHost::~WindowHost() {
  close();
}

void WindowHost::close() {
  if (closed_) return;
  closed_ = true;
  if (sink_) sink_->stop();
  sdl_.destroy_window(window_);
  sdl_.quit_subsystem(SDL_INIT_VIDEO);
}

std::int64_t WindowHost::now_us() {
  return monotonic_us();
}

double WindowHost::seconds_since_midnight() {
  return local_seconds_since_midnight();
}

void WindowHost::check_quit() const {
  if (const int s = quit_signal; s != 0) throw QuitRequested{s};
  if (quit_) throw QuitRequested{};
}

void WindowHost::tick_audio() {
  sink_->tick(now_us());
}

void WindowHost::present(const ScreenModel& screen) {
  handle_events();
  check_quit();
  tick_audio();
  if (shown_ && shown_->version() == screen.version()) return;
  if (!cursor_seen_ && screen.cursor().visible) blink_origin_us_ = now_us();
  cursor_seen_ = screen.cursor().visible;
  // Painted by the host's next call, which comes at once: the console times a moment of an
  // animation from the end of this one, and the X server's answer to the frame's update
  // would otherwise lengthen every step.
  keep_up(shown_, screen);
}

Overlay WindowHost::overlay_at(std::int64_t now) const {
  const bool lit = (now - blink_origin_us_) / kBlinkHalfUs % 2 == 0;
  return {lit, !focused_};
}

std::optional<std::int64_t> WindowHost::next_blink_us(std::int64_t now) const {
  if (!cursor_seen_) return std::nullopt;
  return blink_origin_us_ + ((now - blink_origin_us_) / kBlinkHalfUs + 1) * kBlinkHalfUs;
}

void WindowHost::draw() {
  const Overlay overlay = overlay_at(now_us());
  const std::uint64_t version = shown_ ? shown_->version() : 0;
  if (!surface_stale_ && painted_version_ == version && painted_overlay_ == overlay) return;
  SDL_Surface* surface = sdl_.window_surface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  if (surface_stale_) {
    painter_ = ScreenPainter(map(sdl_, surface->format, kScreenInk),
                             map(sdl_, surface->format, kScreenPaper));
    surface_stale_ = false;
  }
  if (SDL_MUSTLOCK(surface) && sdl_.lock_surface(surface) != 0) return;
  const PixelView view{static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                       surface->pitch / 4};
  changed_.clear();
  painter_.paint(shown_ ? *shown_ : ScreenModel{}, overlay, place_screen(surface->w, surface->h),
                 view, changed_);
  if (SDL_MUSTLOCK(surface)) sdl_.unlock_surface(surface);
  painted_version_ = version;
  painted_overlay_ = overlay;
  if (changed_.empty()) return;
  update_.clear();
  for (const PixelRect& r : changed_) update_.push_back({r.x, r.y, r.width, r.height});
  sdl_.update_window_surface_rects(window_, update_.data(), static_cast<int>(update_.size()));
}

void WindowHost::toggle_full_screen() {
  const bool full = (sdl_.window_flags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  sdl_.set_window_fullscreen(window_, full ? 0U : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
}

void WindowHost::on_key(const SDL_KeyboardEvent& key) {
  const WindowKey meaning = window_key_of(key.keysym.sym, key.keysym.mod);
  switch (meaning.kind) {
    case WindowKey::Kind::kNone:
      return;
    case WindowKey::Kind::kPcKey:
      pending_.push_back(meaning.key);
      return;
    case WindowKey::Kind::kToggleFullScreen:
      if (key.repeat == 0) toggle_full_screen();
      return;
    case WindowKey::Kind::kQuit:
      quit_ = true;
      return;
  }
}

void WindowHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      return;
    case SDL_KEYDOWN:
      on_key(event.key);
      return;
    case SDL_TEXTINPUT:
      pc_keys_of_text(event.text.text, pending_);
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          surface_stale_ = true;
          draw();
          return;
        case SDL_WINDOWEVENT_EXPOSED:
          // The pixels are still there; they only have to reach the window again.
          if (!surface_stale_) sdl_.update_window_surface(window_);
          draw();
          return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focused_ = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          draw();
          return;
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          return;
        default:
          return;
      }
    default:
      return;
  }
}

void WindowHost::handle_events() {
  SDL_Event event;
  while (sdl_.poll_event(&event) != 0) handle(event);
}

std::vector<PcKey> WindowHost::take_keys() {
  draw();
  handle_events();
  check_quit();
  tick_audio();
  std::vector<PcKey> keys;
  keys.swap(pending_);
  return keys;
}

bool WindowHost::wait_for_key(std::optional<std::int64_t> deadline_us) {
  for (;;) {
    draw();
    handle_events();
    check_quit();
    if (!pending_.empty()) return true;
    tick_audio();
    if (deadline_us && now_us() >= *deadline_us) return false;
    block(deadline_us);
  }
}

void WindowHost::sleep_until(std::int64_t deadline_us) {
  for (;;) {
    draw();
    check_quit();
    tick_audio();
    if (now_us() >= deadline_us) return;
    // Keys that arrive meanwhile are taken in as they come, for the next take_keys.
    block(deadline_us);
    handle_events();
  }
}

void WindowHost::block(std::optional<std::int64_t> wake_us) {
  const std::int64_t now = now_us();
  for (const std::optional<std::int64_t> other :
       {sink_->next_tick_us(), next_blink_us(now), std::optional{now + kLongestWaitUs}}) {
    if (other && (!wake_us || *other < *wake_us)) wake_us = other;
  }
  const std::int64_t left = *wake_us - now;
  if (left >= 2'000) {
    // SDL waits in whole milliseconds, and may wake up to one late: it waits to a millisecond
    // or two before the moment, and the rest is slept to the moment itself, so that neither
    // the steps of the title nor the rows of a round come late and add up.
    SDL_Event event;
    if (sdl_.wait_event_timeout(&event, static_cast<int>(left / 1'000) - 1) != 0) handle(event);
  } else if (left > 0) {
    sleep_to(*wake_us);
  }
  draw();  // the cursor's blink may have moved on
}

void WindowHost::sound(const Tone& tone, std::int64_t start_us) {
  sink_->play(tone, start_us);
  tick_audio();
}

}  // namespace kc
