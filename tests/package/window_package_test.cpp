// The window program as the package installs it: its desktop entry, metainfo and icons valid
// and where the desktop looks for them, and its launcher playing in the same folder, with the
// same table, as the terminal's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_directory.h"
#include "support/tmux_session.h"

namespace kc::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(KC_PACKAGE_DIR) / "root";
fs::path installed(const std::string& path) {
  return kRoot / fs::path(KC_INSTALL_PREFIX).relative_path() / path;
}
const fs::path kDesktopEntry =
    installed("share/applications/example.keycascade.Keycascade.desktop");
const fs::path kMetainfo = installed("share/metainfo/example.keycascade.Keycascade.metainfo.xml");

bool tool_installed(const std::string& name) {
  int status = 0;
  run_command("command -v " + name + " >/dev/null 2>&1", &status);
  return status == 0;
}

// The value of a key of the desktop entry's main group.
std::string entry_value(const std::string& key) {
  std::ifstream file(kDesktopEntry);
  std::string line;
  while (std::getline(file, line)) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "(none)";
}

// Width and height from a PNG's header.
std::pair<int, int> png_size(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(24, '\0');
  file.read(bytes.data(), 24);
  if (!file || bytes.substr(1, 3) != "PNG") return {0, 0};
  auto number = [&](std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return {number(16), number(20)};
}

TEST(WindowPackage, DesktopEntryStartsTheWindowFromTheMenu) {
  ASSERT_TRUE(fs::is_regular_file(kDesktopEntry));
  EXPECT_EQ(entry_value("Exec"), "keycascade-window");
  EXPECT_EQ(entry_value("Terminal"), "false");
  EXPECT_EQ(entry_value("Categories"), "Game;Education;");
  EXPECT_EQ(entry_value("Icon"), "keycascade");
  for (const char* key : {"Name", "Comment", "Keywords"}) {
    EXPECT_NE(entry_value(key), "(none)") << key;
  }
  // What it runs is on the player's PATH, where Debian keeps games.
  EXPECT_TRUE(fs::is_regular_file(installed("games/keycascade-window")));
  if (!tool_installed("desktop-file-validate")) GTEST_SKIP() << "desktop-file-utils missing";
  int status = -1;
  const std::string said = run_command(
      "desktop-file-validate " + shell_quoted(kDesktopEntry.string()) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(said.find("error"), std::string::npos) << said;
}

TEST(WindowPackage, MetainfoIsValidAndLaunchesTheEntry) {
  ASSERT_TRUE(fs::is_regular_file(kMetainfo));
  const std::string xml = read_text_file(kMetainfo);
  EXPECT_NE(xml.find("<launchable type=\"desktop-id\">" + kDesktopEntry.filename().string() +
                     "</launchable>"),
            std::string::npos)
      << xml;
  if (!tool_installed("appstreamcli")) GTEST_SKIP() << "appstream missing";
  int status = -1;
  const std::string said = run_command(
      "appstreamcli validate --no-net " + shell_quoted(kMetainfo.string()) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << said;
}

TEST(WindowPackage, IconsOfEverySizeAndAScalableOne) {
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = installed("share/icons/hicolor/" + folder + "/apps/keycascade.png");
    EXPECT_EQ(png_size(icon), std::make_pair(size, size)) << icon;
  }
  const std::string svg =
      read_text_file(installed("share/icons/hicolor/scalable/apps/keycascade.svg"));
  EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\"")) << svg.substr(0, 80);
  EXPECT_NE(svg.find("fill=\"#AAAAAA\""), std::string::npos) << "the K in the screen's grey";
}

TEST(WindowPackage, LauncherPlaysInTheTerminalGamesFolder) {
  // Without a display the window cannot open, but the launcher has made the player's folder by
  // then: the same one the terminal's launcher uses, with the empty table in it.
  TempDirectory home("kc-window-home");
  int status = -1;
  const std::string said = run_command(
      "cd " + shell_quoted(home.path().string()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u " +
          "XDG_DATA_HOME HOME=" + shell_quoted(home.path().string()) + " " +
          shell_quoted(installed("games/keycascade-window").string()) + " 2>&1",
      &status);
  const fs::path folder = home.path() / ".local/share/keycascade";
  EXPECT_EQ(said, "keycascade-window: created " + (folder / "SCORE.DTA").string() +
                      ", your own top-ten table\n" +
                      "keycascade-window: no display to open a window on (neither DISPLAY nor "
                      "WAYLAND_DISPLAY is set)\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(read_text_file(folder / "SCORE.DTA"),
            read_text_file(installed("share/games/keycascade/SCORE.DTA")));
  EXPECT_FALSE(fs::exists(home.path() / "SCORE.DTA")) << "nothing where it was started";
}

}  // namespace
}  // namespace kc::test
