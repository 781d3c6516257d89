#include "audio/on_demand_sink.h"

#include <array>

#include "audio/machine_clock.h"

namespace kc {

OnDemandSink::OnDemandSink(std::unique_ptr<SoundDevice> device, const Options& options)
    : synth_(device->sample_rate_hz()),
      device_(std::move(device)),
      linger_frames_(options.linger_us * synth_.sample_rate_hz() / 1'000'000 +
                     device_->frames_ahead()) {}

std::unique_ptr<OnDemandSink> OnDemandSink::open(std::unique_ptr<SoundDevice> device,
                                                 const Options& options) {
  std::unique_ptr<OnDemandSink> sink(new OnDemandSink(std::move(device), options));
  if (!sink->device_->open(&OnDemandSink::render, sink.get())) return nullptr;
  // Closed again at once: an open device fills its buffer ahead with silence, and the first
  // tones, handed over a moment later, would wait behind it. Opened for them, it starts
  // with them; the libraries are loaded by now, so that takes a millisecond or two.
  sink->device_->close();
  sink->keeper_ = std::thread([raw = sink.get()] { raw->keep(); });
  return sink;
}

OnDemandSink::~OnDemandSink() {
  stop();
}

void OnDemandSink::play(const Tone& tone, std::int64_t /*start_us*/) {
  if (stopped_) return;
  if (!synth_.push(tone)) ++dropped_;
  if (open_.load(std::memory_order_acquire)) {
    device_->wake();
  } else {
    wake_keeper();
  }
}

void OnDemandSink::stop() {
  if (stopped_) return;
  stopped_ = true;
  quitting_.store(true, std::memory_order_release);
  wake_keeper();
  if (keeper_.joinable()) keeper_.join();
  synth_.clear();
}

void OnDemandSink::wake_keeper() {
  signal_.fetch_add(1, std::memory_order_acq_rel);
  signal_.notify_one();
}

void OnDemandSink::keep() {
  for (;;) {
    // Read before looking at anything, so that a change made after the look is not missed:
    // the wait below then returns at once.
    const std::uint32_t seen = signal_.load(std::memory_order_acquire);
    if (quitting_.load(std::memory_order_acquire)) break;
    const bool open = open_.load(std::memory_order_relaxed);
    if (!open && !synth_.idle()) {
      silent_frames_ = 0;  // no rendering goes on while the device is closed
      lingered_.store(false, std::memory_order_relaxed);
      if (device_->open(&OnDemandSink::render, this)) {
        open_.store(true, std::memory_order_release);
      } else {
        drop_queued();  // the sound system went away; the next tone tries again
      }
      continue;
    }
    if (open && lingered_.load(std::memory_order_acquire)) {
      if (!synth_.idle()) {  // a tone came just as the linger ended: it plays on
        lingered_.store(false, std::memory_order_relaxed);
        continue;
      }
      device_->close();
      open_.store(false, std::memory_order_release);
      lingered_.store(false, std::memory_order_relaxed);
      continue;  // a tone may have come meanwhile
    }
    signal_.wait(seen, std::memory_order_acquire);
  }
  if (open_.load(std::memory_order_relaxed)) device_->close();
  open_.store(false, std::memory_order_release);
}

void OnDemandSink::drop_queued() {
  // With the device closed the keeper is the synthesiser's only reader.
  synth_.clear();
  std::array<std::int16_t, 256> scratch{};
  while (!synth_.idle()) synth_.render(scratch.data(), scratch.size());
}

std::size_t OnDemandSink::render(void* self, std::int16_t* samples, std::size_t frames) {
  return static_cast<OnDemandSink*>(self)->fill(samples, frames);
}

std::size_t OnDemandSink::fill(std::int16_t* samples, std::size_t frames) {
  const Tap tap = tap_.load(std::memory_order_acquire);
  const std::int64_t called_us = tap != nullptr ? monotonic_us() : 0;
  const std::size_t sounded = synth_.render(samples, frames);
  if (tap != nullptr) tap(tap_context_, Buffer{samples, frames, called_us, synth_.playing()});
  if (sounded > 0 || synth_.playing()) {
    silent_frames_ = 0;
    lingered_.store(false, std::memory_order_relaxed);
    return sounded;
  }
  silent_frames_ += static_cast<std::int64_t>(frames);
  if (silent_frames_ >= linger_frames_ && !lingered_.exchange(true, std::memory_order_acq_rel)) {
    wake_keeper();
  }
  return 0;
}

}  // namespace kc
