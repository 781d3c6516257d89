#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "console/host.h"
#include "console/keyboard.h"
#include "console/random_generator.h"
#include "console/screen_model.h"
#include "console/sound_queue.h"

namespace kc {

// The PC-like console every screen talks to: text screen, keyboard, speaker, clock and
// random numbers. It knows nothing of the game.
class Console {
 public:
  // The game measures speed in keyboard polls, and one poll lasts this long. At 2.5 ms a
  // Beginning player's letter (19 rows of 80 polls) falls in about 3.8 s, an Advanced
  // player's (19 rows of 8) in under half a second, and a Beginning word (19 x 400) in about
  // 19 s: brisk but fair, and the ratios between the skills stay exact.
  static constexpr std::int64_t kPollPeriodUs = 2'500;

  explicit Console(Host& host) : host_(host) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Host& host() { return host_; }
  const ScreenModel& screen() const { return screen_; }

  // --- Screen ---
  void set_width(int columns) { screen_.set_width(columns); }
  void clear() { screen_.clear(); }
  void locate(int row, int column) { screen_.locate(row, column); }
  void show_cursor() { screen_.set_cursor_visible(true); }
  void hide_cursor() { screen_.set_cursor_visible(false); }
  void set_cursor_shape(int first_line, int last_line) {
    screen_.set_cursor_shape(first_line, last_line);
  }
  int cursor_row() const { return screen_.cursor().row; }
  int cursor_column() const { return screen_.cursor().column; }
  // Prints without a line end; a bell code in the text beeps.
  void print(std::string_view text);
  // Prints and then ends the line.
  void print_line(std::string_view text = {});
  // Prints a number in number form (blank or minus, digits, one trailing blank).
  void print_number(float value);
  void tab_to(int column) { screen_.tab_to(column); }
  // Places the cursor and prints there; the common "at row r, column c print ..." step.
  void print_at(int row, int column, std::string_view text);
  void print_line_at(int row, int column, std::string_view text);
  // Writes one byte at a cell without moving the cursor.
  void poke(int row, int column, std::uint8_t byte) { screen_.poke(row, column, byte); }

  // --- Keyboard ---
  // One poll: the next waiting key, or empty at once when none waits.
  std::string poll();
  // Waits, without using the processor, until a key comes.
  std::string wait_key();
  // Reads and discards keys until none is waiting.
  void empty_keyboard();
  // A timed run of up to `budget` polls at the poll period, on an absolute schedule so that
  // drawing and load never stretch it. Ends early at the first key; `polls_used` counts the
  // poll that found it. With no key, all the polls pass and `key` is empty.
  struct PollRun {
    std::string key;
    int polls_used = 0;
  };
  PollRun poll_run(int budget);
  void program_function_key(int n, std::string text) { keyboard_.program(n, std::move(text)); }

  // --- Sound ---
  void beep();
  // Letters A to G are notes; a leading "MB" turns background music on for the rest of the
  // run. In the foreground a tune holds the game until it has played.
  void play_tune(std::string_view text);

  // --- Clock and random numbers ---
  // "HH:MM:SS", seconds rounded to the nearest second.
  std::string time_of_day();
  void seed_random(std::int64_t value) { random_.seed(value); }
  float random() { return random_.next(); }

  // --- Showing movement ---
  // Shows the screen and holds it for a moment, so a player sees a step of an animation.
  // The poll schedule moves on by the same amount, so the pause never shortens a timed row.
  void show_moment(std::int64_t duration_us);

 private:
  void present();
  void take_keys();
  // Waits while the game cannot take keys; Keyboard says which of them stay.
  void sleep_busy(std::int64_t deadline_us, Keyboard::Busy busy);
  void queue_tone(const Tone& tone);

  Host& host_;
  ScreenModel screen_;
  Keyboard keyboard_;
  SoundQueue sound_;
  RandomGenerator random_;
  bool background_music_ = false;
  std::int64_t next_poll_us_ = 0;
};

}  // namespace kc
