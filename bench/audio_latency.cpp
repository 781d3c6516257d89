// How long a beep takes from the moment the game queues it to its first audible sample in the
// audio callback. Usage: audio_latency [beeps [buffer frames]]
//
// Uses the machine's default audio device; when none opens (a server, a container), SDL's
// disk driver, which paces its callbacks like a sound card of the same buffer size but writes
// to /dev/null. SDL_AUDIODRIVER chooses another driver. A real device adds the time its own
// hardware buffer takes to play out, which no program can see.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "audio/on_demand_sink.h"
#include "audio/sdl_audio_device.h"

namespace {

std::int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Each time sound starts after silence, notes when (steady clock, microseconds) the callback
// rendered the first audible sample, and when that sample falls due if the buffer starts
// playing as the callback returns. Runs on the audio thread, through the sink's tap.
class OnsetTracker {
 public:
  struct Onset {
    std::int64_t rendered_us = 0;
    std::int64_t due_us = 0;
  };

  explicit OnsetTracker(int sample_rate_hz) : sample_rate_hz_(sample_rate_hz) {}

  static void seen(void* self, const kc::OnDemandSink::Buffer& buffer) {
    static_cast<OnsetTracker*>(self)->look(buffer);
  }
  std::uint64_t count() const { return count_.load(std::memory_order_acquire); }
  Onset last() const {
    return Onset{rendered_us_.load(std::memory_order_relaxed),
                 due_us_.load(std::memory_order_relaxed)};
  }

 private:
  void look(const kc::OnDemandSink::Buffer& buffer) {
    const std::int16_t* end = buffer.samples + buffer.frames;
    const std::int16_t* first =
        std::find_if(buffer.samples, end, [](std::int16_t s) { return s != 0; });
    const bool audible = first != end;
    if (silent_before_ && audible) {
      const auto index = static_cast<std::int64_t>(first - buffer.samples);
      rendered_us_.store(now_us(), std::memory_order_relaxed);
      due_us_.store(buffer.called_us + index * 1'000'000 / sample_rate_hz_,
                    std::memory_order_relaxed);
      count_.fetch_add(1, std::memory_order_release);
    }
    // A buffer of zeros keeps the silence going even when it was the first, still silent,
    // sample of a tone; the onset is then the tone's first audible sample in a later buffer.
    silent_before_ = audible ? !buffer.playing : (silent_before_ || !buffer.playing);
  }

  const int sample_rate_hz_;
  bool silent_before_ = true;  // owned by the audio thread
  std::atomic<std::int64_t> rendered_us_{0};
  std::atomic<std::int64_t> due_us_{0};
  std::atomic<std::uint64_t> count_{0};
};

void report(const char* what, std::vector<std::int64_t> latencies_us) {
  std::sort(latencies_us.begin(), latencies_us.end());
  const auto ms = [](std::int64_t us) { return static_cast<double>(us) / 1000.0; };
  const auto at = [&](double q) {
    return ms(
        latencies_us[static_cast<std::size_t>(q * static_cast<double>(latencies_us.size() - 1))]);
  };
  std::printf("%-34s median %6.2f ms   p95 %6.2f ms   worst %6.2f ms   best %6.2f ms\n", what,
              at(0.5), at(0.95), ms(latencies_us.back()), ms(latencies_us.front()));
}

}  // namespace

int main(int argc, char** argv) {
  const int beeps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  kc::SdlAudioDevice::Options options;
  if (argc > 2) options.buffer_frames = std::atoi(argv[2]);
  auto sink = kc::OnDemandSink::open(std::make_unique<kc::SdlAudioDevice>(options));
  if (!sink && std::getenv("SDL_AUDIODRIVER") == nullptr) {
    std::printf("no default audio device (%s); using SDL's disk driver\n", SDL_GetError());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    sink = kc::OnDemandSink::open(std::make_unique<kc::SdlAudioDevice>(options));
  }
  if (!sink) {
    std::fprintf(stderr, "audio_latency: no audio device: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("driver %s, %d Hz, %d frames per buffer (%.2f ms), %d beeps\n",
              SDL_GetCurrentAudioDriver(), sink->sample_rate_hz(), sink->buffer_frames(),
              1000.0 * sink->buffer_frames() / sink->sample_rate_hz(), beeps);

  OnsetTracker onsets_seen(sink->sample_rate_hz());
  sink->set_tap(&OnsetTracker::seen, &onsets_seen);

  // Beeps come at moments unrelated to the device's buffer clock; a random pause before each
  // spreads them over the whole buffer period, so the worst case shows up.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause_us(
      0, 2 * 1'000'000 * sink->buffer_frames() / sink->sample_rate_hz());
  std::vector<std::int64_t> rendered;
  std::vector<std::int64_t> due;
  int lost = 0;
  for (int i = 0; i < beeps; ++i) {
    while (!sink->idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
    const std::uint64_t onsets = onsets_seen.count();
    const std::int64_t queued = now_us();
    sink->play(kc::kBeepTone, queued);
    while (onsets_seen.count() == onsets && now_us() - queued < 1'000'000) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (onsets_seen.count() == onsets) {
      ++lost;
      continue;
    }
    const OnsetTracker::Onset onset = onsets_seen.last();
    rendered.push_back(onset.rendered_us - queued);
    due.push_back(onset.due_us - queued);
  }
  sink->stop();
  if (rendered.empty()) {
    std::fprintf(stderr, "audio_latency: no beep reached the callback\n");
    return 1;
  }
  report("queued -> rendered in callback", rendered);
  report("queued -> its place in the buffer", due);
  if (lost > 0) std::printf("%d beeps never reached the callback within 1 s\n", lost);
  return 0;
}
