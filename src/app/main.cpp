/*
 * Prints one line to standard output and exits with status 1.
 */
#include <cstdio>

int main() {
  std::puts("keycascade: the terminal host is not built yet");
  return 1;
}
