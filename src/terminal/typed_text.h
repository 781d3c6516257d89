#pragma once
#include <cwchar>
#include <optional>

#include "terminal/text_encoding.h"

namespace kc {

// The characters of the bytes a terminal sends, one byte at a time, so that a character whose
// bytes came in two reads is whole all the same. UTF-8 and Latin-1 are decoded here; the
// locale's own character set by the C library, in the locale set when the bytes come.
class TypedText {
 public:
  explicit TypedText(TextEncoding encoding) : encoding_(encoding) {}

  // The character `byte` completes, or nothing while a character is still under way or for a
  // byte that begins or continues none (which is dropped).
  std::optional<char32_t> feed(unsigned char byte);
  // Some bytes of a character have come, and more are needed.
  bool within_character() const { return within_; }
  // Drops a character under way: the bytes after it belong to something else.
  void abandon();

 private:
  std::optional<char32_t> feed_utf8(unsigned char byte);
  std::optional<char32_t> feed_locale(unsigned char byte);

  TextEncoding encoding_;
  bool within_ = false;
  // UTF-8: the code point so far and how many continuation bytes it still needs, and the
  // smallest code point its length may carry (a longer form of a shorter one is no character).
  char32_t point_ = 0;
  int needed_ = 0;
  char32_t least_ = 0;
  std::mbstate_t state_{};
};

}  // namespace kc
