/*
 * Checks the search for the SDL2 shared library, and is built only where SDL2 is present. A fake
 * loader first shows in what order names are tried and where the search stops; then the system's
 * own names go through the real dlopen, and the library found must report major version 2.
 */
#include <gtest/gtest.h>

#ifdef KC_HAVE_SDL2
#include <dlfcn.h>

#include <string>
#include <vector>

#include "audio/sdl_library.h"

namespace kc {
namespace {

// Which names a stand-in for dlopen was asked for, and the one it "has".
std::vector<std::string> g_asked;
std::string g_present;
// Only its address is used, as a non-null handle to recognise.
int g_library = 0;

void* fake_open(const char* name) {
  g_asked.emplace_back(name);
  // Compares the text, not the pointers, since one side is a std::string.
  return g_present == name ? &g_library : nullptr;
}

TEST(SdlLibrary, EachNameIsTriedInTurnUntilOneOpens) {
  const char* const names[] = {"libSDL2-2.0.0.dylib", "/opt/homebrew/lib/libSDL2-2.0.0.dylib",
                               "libSDL2.dylib"};
  struct Case {
    std::string present;
    std::vector<std::string> asked;
    bool opens;
  };
  const Case cases[] = {
      {"libSDL2-2.0.0.dylib", {"libSDL2-2.0.0.dylib"}, true},
      {"libSDL2.dylib", {names[0], names[1], names[2]}, true},
      {"libSDL2.so", {names[0], names[1], names[2]}, false},
  };
  for (const Case& c : cases) {
    // The log is global, so names from the previous case would otherwise be counted again.
    g_asked.clear();
    g_present = c.present;
    EXPECT_EQ(open_first(names, fake_open), c.opens ? &g_library : nullptr) << c.present;
    EXPECT_EQ(g_asked, c.asked) << c.present;
  }
}

// This machine's names find the SDL2 the build was made against.
TEST(SdlLibrary, ThisSystemsNamesFindTheInstalledLibrary) {
  void* library = open_first(sdl_library_names(),
                             [](const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); });
  ASSERT_NE(library, nullptr);
  using GetVersion = void (*)(SDL_version*);
  const auto get_version = reinterpret_cast<GetVersion>(dlsym(library, "SDL_GetVersion"));
  ASSERT_NE(get_version, nullptr);
  SDL_version version{};
  get_version(&version);
  EXPECT_EQ(version.major, 2);
  EXPECT_NE(sdl_library(), nullptr);
  // Gives back only the reference this test took, as dlopen counts its opens.
  dlclose(library);
}

}  // namespace
}  // namespace kc
#endif
