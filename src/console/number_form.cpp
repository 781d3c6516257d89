#include "console/number_form.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kc {
namespace {

// Drops trailing zeros of a fraction and a point left bare.
void trim_fraction(std::string& digits) {
  if (digits.find('.') == std::string::npos) return;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (!digits.empty() && digits.back() == '.') digits.pop_back();
}

}  // namespace

std::string plain_number(float value) {
  if (value == 0.0f || std::isnan(value)) return "0";
  const double v = static_cast<double>(value);
  const double magnitude = std::fabs(v);
  std::string sign = v < 0 ? "-" : "";
  // Single precision carries seven significant digits; beyond that range the exponent form.
  if (magnitude >= 1e7 || magnitude < 1e-7) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6E", magnitude);
    std::string text = buffer;
    const auto e = text.find('E');
    std::string mantissa = text.substr(0, e);
    trim_fraction(mantissa);
    return sign + mantissa + text.substr(e);
  }
  // Whole numbers, which is what the game shows nearly always, need no formatting.
  if (magnitude == std::floor(magnitude)) {
    return sign + std::to_string(static_cast<long>(magnitude));
  }
  char buffer[48];
  // Seven digits from the first significant one: below 0.1 the zeros after the point are no
  // digits of the number (.0024999 keeps its 2499990, it does not become .0025).
  const int whole_digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  const int decimals = 7 - whole_digits < 0 ? 0 : 7 - whole_digits;
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
  std::string text = buffer;
  trim_fraction(text);
  // A fraction is written without its leading zero, as in ".5".
  if (text.size() > 1 && text[0] == '0' && text[1] == '.') text.erase(0, 1);
  return sign + text;
}

std::string number_form(float value) {
  std::string digits = plain_number(value);
  if (digits[0] == '-') return digits + " ";
  return " " + digits + " ";
}

}  // namespace kc
