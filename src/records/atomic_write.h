#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kc {

struct WriteOutcome {
  bool written = false;
  // Why the file could not be written, in the system's words; empty when it was.
  std::string failure;
};

// Replaces the file with the bytes so that a crash at any moment leaves either the old file
// or the new one, never a part of either: the bytes go to a new temporary file in the same
// directory, reach the disk, and the temporary file is renamed over the old one. On failure
// the old file is untouched and the temporary file is removed. The new file keeps the old
// one's permissions. `before_rename`, when given, runs once the temporary file is on disk
// (tests stop a writer there).
WriteOutcome write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                   const std::function<void()>& before_rename = {});

}  // namespace kc
