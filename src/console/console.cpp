#include "console/console.h"

#include <cmath>

#include "console/number_form.h"

namespace kc {
namespace {
// A timed run that starts more than this after the schedule's next poll was not preceded by
// another timed run (a wait for a key came between), so the schedule starts afresh from now.
// Below it, the schedule catches up, which keeps a round free of drift after a slow frame.
constexpr std::int64_t kMaxScheduleLagUs = 250'000;
constexpr int kSecondsPerDay = 24 * 60 * 60;
}  // namespace

void Console::print(std::string_view text) {
  const int bells = screen_.print(text);
  for (int i = 0; i < bells; ++i) beep();
}

void Console::print_line(std::string_view text) {
  print(text);
  screen_.line_end();
}

void Console::print_number(float value) {
  print(number_form(value));
}

void Console::print_at(int row, int column, std::string_view text) {
  locate(row, column);
  print(text);
}

void Console::print_line_at(int row, int column, std::string_view text) {
  locate(row, column);
  print_line(text);
}

void Console::present() {
  host_.present(screen_);
}

void Console::take_keys() {
  for (const PcKey& key : host_.take_keys()) keyboard_.push(key);
}

std::string Console::poll() {
  present();
  take_keys();
  return keyboard_.poll();
}

std::string Console::wait_key() {
  present();
  for (;;) {
    take_keys();
    if (keyboard_.has_key()) return keyboard_.poll();
    host_.wait_for_key(std::nullopt);
  }
}

void Console::empty_keyboard() {
  while (!poll().empty()) {
  }
}

Console::PollRun Console::poll_run(int budget) {
  if (budget <= 0) return {};
  present();
  const std::int64_t now = host_.now_us();
  if (next_poll_us_ < now - kMaxScheduleLagUs) next_poll_us_ = now;
  // Poll i takes the period that ends at start + (i + 1) periods and finds a key that came
  // within it, so a run of `budget` polls lasts exactly `budget` periods.
  const std::int64_t start = next_poll_us_;
  const std::int64_t end = start + static_cast<std::int64_t>(budget) * kPollPeriodUs;
  for (;;) {
    take_keys();
    if (keyboard_.has_key()) {
      const std::int64_t seen = host_.now_us();
      const std::int64_t index = seen <= start + kPollPeriodUs
                                     ? 0
                                     : (seen - start + kPollPeriodUs - 1) / kPollPeriodUs - 1;
      if (index >= budget) break;  // it came after this run's last poll: the next run has it
      next_poll_us_ = start + (index + 1) * kPollPeriodUs;
      return PollRun{keyboard_.poll(), static_cast<int>(index + 1)};
    }
    if (!host_.wait_for_key(end)) break;
  }
  next_poll_us_ = end;
  return PollRun{{}, budget};
}

void Console::show_moment(std::int64_t duration_us) {
  present();
  const std::int64_t now = host_.now_us();
  if (next_poll_us_ >= now - kMaxScheduleLagUs) next_poll_us_ += duration_us;
  sleep_busy(now + duration_us, Keyboard::Busy::kForAMoment);
}

void Console::sleep_busy(std::int64_t deadline_us, Keyboard::Busy busy) {
  take_keys();
  keyboard_.begin_busy(busy);
  host_.sleep_until(deadline_us);
  take_keys();
  keyboard_.end_busy();
}

void Console::queue_tone(const Tone& tone) {
  std::int64_t now = host_.now_us();
  sound_.retire(now);
  // The only time sound holds the game: the queue is full until its oldest entry has played.
  while (sound_.full()) {
    sleep_busy(sound_.next_free_us(now), Keyboard::Busy::kBehindTheKeys);
    now = host_.now_us();
    sound_.retire(now);
  }
  host_.sound(tone, sound_.enqueue(tone, now));
}

void Console::beep() {
  queue_tone(kBeepTone);
}

void Console::play_tune(std::string_view text) {
  const ParsedTune tune = parse_tune(text);
  if (tune.background) background_music_ = true;
  for (const Tone& tone : tune_tones(tune)) queue_tone(tone);
  if (!background_music_ && !tune.notes.empty()) {
    sleep_busy(sound_.drained_us(host_.now_us()), Keyboard::Busy::kForAMoment);
  }
}

std::string Console::time_of_day() {
  long total = std::lround(host_.seconds_since_midnight());
  total = ((total % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
  // Written digit by digit rather than formatted: a round asks at every step.
  std::string text = "00:00:00";
  const long fields[] = {total / 3600, total / 60 % 60, total % 60};
  for (std::size_t i = 0; i < 3; ++i) {
    text[i * 3] = static_cast<char>('0' + fields[i] / 10);
    text[i * 3 + 1] = static_cast<char>('0' + fields[i] % 10);
  }
  return text;
}

}  // namespace kc
