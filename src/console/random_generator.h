#pragma once
#include <cstdint>

namespace kc {

// Uniform fractions in [0, 1). Reseeding mixes the seed into the current state, so equal
// seeds need not give equal sequences; the same seed from the same state always does.
class RandomGenerator {
 public:
  void seed(std::int64_t value);
  // Always strictly below 1: 24 random bits, exactly representable in a float.
  float next();

 private:
  std::uint64_t next_bits();
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace kc
