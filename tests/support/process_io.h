#pragma once
#include <cstdio>
#include <cstring>

namespace kc::test {

// The write system calls this process has made so far (-1 where /proc does not tell): the
// terminal output of a frame should be one.
inline long write_calls() {
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  char name[32];
  long value = 0;
  long calls = -1;
  while (std::fscanf(io, "%31s %ld", name, &value) == 2) {
    if (std::strcmp(name, "syscw:") == 0) calls = value;
  }
  std::fclose(io);
  return calls;
}

}  // namespace kc::test
