/*
 * Turns typed bytes into characters one at a time, by the encoding chosen at construction. What a
 * character still lacks is kept between calls, in the code point fields for UTF-8 and in the C
 * library's conversion state for the locale; Latin-1 needs none, each byte being its own code
 * point.
 */
#include "terminal/typed_text.h"

namespace kc {

std::optional<char32_t> TypedText::feed(unsigned char byte) {
  switch (encoding_) {
    case TextEncoding::kUtf8:
      return feed_utf8(byte);
    case TextEncoding::kLatin1:
      return static_cast<char32_t>(byte);
    case TextEncoding::kLocale:
      return feed_locale(byte);
  }
  return std::nullopt;
}

void TypedText::abandon() {
  within_ = false;
  needed_ = 0;
  state_ = std::mbstate_t{};
}

// C3 A9, for example: C3 leaves 3 with one byte needed, then A9 adds its low six bits, 3 << 6 |
// 0x29 = 0xE9.
std::optional<char32_t> TypedText::feed_utf8(unsigned char byte) {
  if (within_) {
    if ((byte & 0xC0) == 0x80) {
      point_ = point_ << 6 | (byte & 0x3F);
      if (--needed_ > 0) return std::nullopt;
      within_ = false;
      // Checked only once complete: E0 80 80 makes 0, below the 0x800 its length requires, and is
      // dropped, as are surrogates.
      const bool valid =
          point_ >= least_ && point_ <= 0x10FFFF && !(point_ >= 0xD800 && point_ <= 0xDFFF);
      if (valid) return point_;
      return std::nullopt;
    }
    abandon();  // cut short: the broken character is dropped, and this byte starts afresh
  }
  if (byte < 0x80) return static_cast<char32_t>(byte);
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (byte >= 0xC2 && byte <= 0xDF) {
    point_ = byte & 0x1F;
    needed_ = 1;
    least_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    point_ = byte & 0x0F;
    needed_ = 2;
    least_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    point_ = byte & 0x07;
    needed_ = 3;
    least_ = 0x10000;
  } else {
    return std::nullopt;  // a continuation with nothing to continue, or never in UTF-8
  }
  within_ = true;
  return std::nullopt;
}

std::optional<char32_t> TypedText::feed_locale(unsigned char byte) {
  wchar_t wide = 0;
  const char c = static_cast<char>(byte);
  const std::size_t used = std::mbrtowc(&wide, &c, 1, &state_);
  if (used == static_cast<std::size_t>(-2)) {
    within_ = true;
    return std::nullopt;
  }
  within_ = false;
  // The conversion state is unspecified after an error, so it is cleared before the next byte. The
  // offending byte is dropped too, not tried again as a beginning, unlike in UTF-8.
  if (used == static_cast<std::size_t>(-1)) {
    state_ = std::mbstate_t{};
    return std::nullopt;
  }
  return static_cast<char32_t>(wide);
}

}  // namespace kc
