#include "audio/background_open_sink.h"

namespace kc {

BackgroundOpenSink::BackgroundOpenSink(Opener open, Opener fallback, Canceller cancel)
    : open_(std::move(open)), fallback_(std::move(fallback)), cancel_(std::move(cancel)) {}

void BackgroundOpenSink::start() {
  if (started_) return;
  started_ = true;
  opener_ = std::thread([this] {
    opened_ = open_();
    finished_.store(true, std::memory_order_release);
  });
}

BackgroundOpenSink::~BackgroundOpenSink() {
  stop();
}

void BackgroundOpenSink::adopt() {
  start();
  if (opener_.joinable()) opener_.join();
  sink_ = opened_ ? std::move(opened_) : fallback_();
  for (const auto& [tone, start_us] : kept_) sink_->play(tone, start_us);
  kept_.clear();
  kept_.shrink_to_fit();
}

void BackgroundOpenSink::adopt_when_ready() {
  if (!sink_ && opening_finished()) adopt();
}

AudioSink& BackgroundOpenSink::wait_for_open() {
  if (!sink_) adopt();
  return *sink_;
}

void BackgroundOpenSink::play(const Tone& tone, std::int64_t start_us) {
  if (stopped_) return;
  start();
  adopt_when_ready();
  if (sink_) {
    sink_->play(tone, start_us);
  } else {
    kept_.emplace_back(tone, start_us);
  }
}

void BackgroundOpenSink::tick(std::int64_t now_us) {
  last_tick_us_ = now_us;
  if (stopped_) return;
  start();
  adopt_when_ready();
  if (sink_) sink_->tick(now_us);
}

std::optional<std::int64_t> BackgroundOpenSink::next_tick_us() const {
  if (sink_) return sink_->next_tick_us();
  // Kept tones wait for the hand-over, which happens at a tick.
  if (!kept_.empty()) return last_tick_us_ + kLookEveryUs;
  return std::nullopt;
}

void BackgroundOpenSink::stop() {
  stopped_ = true;
  kept_.clear();
  if (!started_) return;  // the device was never wanted
  // An opening that has not ended is broken off where it can be; otherwise it ends within
  // the time a device takes to answer.
  if (!sink_ && !opening_finished() && cancel_) cancel_();
  if (!sink_) adopt();
  sink_->stop();
}

}  // namespace kc
