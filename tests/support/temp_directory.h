#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kc::test {

// A fresh folder of its own in the system's temporary folder (TMPDIR), removed with
// everything in it when the object goes. One for the tests, the fuzz targets, the soak and
// the benchmarks alike, so that none writes to a fixed path another run may share.
class TempDirectory {
 public:
  // The folder's name starts with `prefix`, so that a leftover says whose it was.
  explicit TempDirectory(std::string_view prefix = "kc-test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a folder like " + pattern);
    }
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    // A test may have taken the write permission away to see a save fail.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kc::test
