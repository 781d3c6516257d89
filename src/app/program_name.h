#pragma once

namespace kc {

// The name of the terminal and the browser programs, which begins the one line that tells why
// the game stopped, on stderr or on the page: "keycascade: " and what went wrong.
inline constexpr const char* kProgramName = "keycascade";

// What that line says of a failure that is no exception at all.
inline constexpr const char* kUnexpectedFailure = "an unexpected error ended the program";

}  // namespace kc
