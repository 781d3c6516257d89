#pragma once
#include <cstdio>
#include <cstring>

namespace kc::test {

// One of this process's counts in /proc/self/io ("syscr:", "syscw:"...), -1 where /proc does
// not tell.
inline long io_count(const char* field) {
  std::FILE* io = std::fopen("/proc/self/io", "r");
  if (io == nullptr) return -1;
  char name[32];
  long value = 0;
  long count = -1;
  while (std::fscanf(io, "%31s %ld", name, &value) == 2) {
    if (std::strcmp(name, field) == 0) count = value;
  }
  std::fclose(io);
  return count;
}

// The write system calls this process has made so far (-1 where /proc does not tell): the
// terminal output of a frame should be one.
inline long write_calls() {
  return io_count("syscw:");
}

// The read system calls this process has made so far (-1 where /proc does not tell): a wait
// that finds nothing from the terminal should make none.
inline long read_calls() {
  return io_count("syscr:");
}

}  // namespace kc::test
