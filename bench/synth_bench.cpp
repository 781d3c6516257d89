// The square-wave synthesiser as the audio callback runs it: one buffer of 512 frames.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "audio/square_synth.h"

namespace kc {
namespace {

void BM_SynthRenders512Frames(benchmark::State& state) {
  SquareSynth synth(48'000);
  std::array<std::int16_t, 512> buffer{};
  for (auto _ : state) {
    // Notes and their gaps, as a tune queues them; refilled whenever the ring runs dry.
    if (synth.idle()) {
      for (int i = 0; i < 64; ++i) {
        synth.push(Tone{1760, kNoteDurationUs});
        synth.push(Tone{0, kNoteGapUs});
      }
    }
    benchmark::DoNotOptimize(synth.render(buffer.data(), buffer.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_SynthRenders512Frames);

}  // namespace
}  // namespace kc
