/*
 * Each draw steps one 64-bit state and scrambles a copy for output.
 */
#include "console/random_generator.h"

namespace kc {

void RandomGenerator::seed(std::int64_t value) {
  // A zero seed changes nothing here; the draw below still advances the state.
  state_ ^= static_cast<std::uint64_t>(value) * 0x9E3779B97F4A7C15ULL;
  next_bits();
}

float RandomGenerator::next() {
  constexpr float kScale = 1.0f / 16777216.0f;  // 2^-24
  // The largest result is 16777215 / 16777216.
  return static_cast<float>(next_bits() >> 40) * kScale;
}

std::uint64_t RandomGenerator::next_bits() {
  // splitmix64: small, fast and well distributed.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace kc
