#include "console/number_reading.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace kc {
namespace {

// Walks the text while skipping the characters that never count.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  int peek() {
    while (pos_ < text_.size() && is_skipped(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
  }
  void take() { ++pos_; }
  int peek_upper() {
    const int c = peek();
    return c < 0 ? c : std::toupper(c);
  }

 private:
  static bool is_skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

double read_radix(Reader& in, int radix) {
  double value = 0;
  for (;;) {
    const int c = in.peek_upper();
    int digit = -1;
    if (is_digit(c)) digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    // Enough digits (some 256 of them) pass every finite number; like a decimal number too
    // large to hold, such a number counts as none.
    if (digit < 0 || digit >= radix) return std::isfinite(value) ? value : 0;
    value = value * radix + digit;
    in.take();
  }
}

double read_decimal(Reader& in) {
  std::string literal;
  if (in.peek() == '+' || in.peek() == '-') {
    literal.push_back(static_cast<char>(in.peek()));
    in.take();
  }
  bool any_digit = false;
  bool point = false;
  for (;;) {
    const int c = in.peek();
    if (is_digit(c)) {
      any_digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    literal.push_back(static_cast<char>(c));
    in.take();
  }
  if (!any_digit) return 0;
  const int e = in.peek_upper();
  if (e == 'E' || e == 'D') {
    in.take();
    std::string sign;
    if (in.peek() == '+' || in.peek() == '-') {
      sign.push_back(static_cast<char>(in.peek()));
      in.take();
    }
    // Every digit of the exponent is read; its value is held to a bound far beyond any
    // finite number, so leading zeros and long runs of digits read right.
    constexpr int kExponentBound = 99'999;
    int exponent = 0;
    bool has_digits = false;
    while (is_digit(in.peek())) {
      exponent = std::min(exponent * 10 + (in.peek() - '0'), kExponentBound);
      has_digits = true;
      in.take();
    }
    if (has_digits) literal += "e" + sign + std::to_string(exponent);
  }
  const double value = std::strtod(literal.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

}  // namespace

double number_at_start_of(std::string_view text) {
  Reader in(text);
  if (in.peek() != '&') return read_decimal(in);
  in.take();
  const int kind = in.peek_upper();
  if (kind == 'H') {
    in.take();
    return read_radix(in, 16);
  }
  if (kind == 'O') in.take();
  return read_radix(in, 8);
}

}  // namespace kc
