// The numeric reading of a text's start on any text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/number_reading.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = kc::number_at_start_of(text);
  // A finite number, or 0 for a text that holds none; never infinity or NaN.
  KC_FUZZ_CHECK(std::isfinite(value));
  // Blanks, tabs and line feeds count nowhere, in front as anywhere else.
  KC_FUZZ_CHECK(kc::number_at_start_of(" \t\n" + text) == value);
  // Reading stops at the first character that cannot belong to a number.
  KC_FUZZ_CHECK(kc::number_at_start_of(text + "\x01" + text) == value);
  return 0;
}
