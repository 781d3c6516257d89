#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kc {

// Writes all of `data` to `fd`, going on after an interruption; false when the terminal
// takes no more. Uses nothing but write(2), so a signal handler may call it.
inline bool write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace kc
