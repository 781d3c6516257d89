#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kc::fuzz {

// Reads a fuzzer's bytes as a little program of small numbers and texts. Once the bytes are
// used up every read gives 0 or an empty text, so any input decodes to something.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
  // Two bytes as a signed value, so positions far off the screen and negative ones occur.
  int int16() {
    const auto low = byte();
    const auto high = byte();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  }
  // A text of up to `max_length` bytes, its length given by the byte in front.
  std::string_view text(std::size_t max_length) {
    std::size_t length = byte() % (max_length + 1);
    if (length > size_ - pos_) length = size_ - pos_;
    const std::string_view result(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return result;
  }
  std::string_view rest() {
    const std::string_view result(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return result;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// A broken property stops the run with its line, so libFuzzer keeps the input that broke it
// and a corpus replay fails; unlike assert() it holds in every build type.
[[noreturn]] inline void check_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace kc::fuzz

#define KC_FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::kc::fuzz::check_failed(#condition, __FILE__, __LINE__))
