#pragma once

namespace kc {

// How characters pass between the program and the terminal: in UTF-8; as bytes of Latin-1, on
// a terminal that shows each byte as a character (one running in the plain C locale itself),
// with ASCII stand-ins for the glyphs Latin-1 lacks; or in the character set of the user's
// locale, stand-ins again for what it lacks. The keys typed come in the same encoding.
enum class TextEncoding { kUtf8, kLatin1, kLocale };

}  // namespace kc
