#pragma once
#include <span>

namespace kc {

// The first of `names` that `open` opens (dlopen, in the program), or nullptr.
void* open_first(std::span<const char* const> names, void* (*open)(const char* name));

// Looks `name` up in `library` into `function`; false when it is missing.
bool find_symbol(void* library, const char* name, void*& address);
template <typename Function>
bool find(void* library, const char* name, Function& function) {
  void* address = nullptr;
  const bool found = find_symbol(library, name, address);
  function = reinterpret_cast<Function>(address);
  return found;
}

}  // namespace kc
