/*
 * Turns candidate names into a library handle, and symbol names into addresses within it.
 */
#include "audio/library_loading.h"

#include <dlfcn.h>

namespace kc {

void* open_first(std::span<const char* const> names, void* (*open)(const char* name)) {
  for (const char* name : names) {
    if (void* library = open(name)) return library;
  }
  return nullptr;
}

bool find_symbol(void* library, const char* name, void*& address) {
  // A failed lookup overwrites `address` with nullptr too.
  address = dlsym(library, name);
  return address != nullptr;
}

}  // namespace kc
