#pragma once
#include <stdexcept>

namespace kc {

// A failure that ends the program (the score table missing, say). main() restores the
// terminal, prints the program's name and what() as one line on stderr and exits with
// status 2.
struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace kc
