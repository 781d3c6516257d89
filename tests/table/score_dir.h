#pragma once
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_directory.h"
#include "table/score_file.h"
#include "table/table_place.h"

namespace kc {
// Failures show an entry as the file would hold it.
inline void PrintTo(const ScoreEntry& e, std::ostream* os) {
  *os << '"' << e.name << "\",level " << e.level << ",score " << e.score << ",wpm "
      << e.words_per_minute;
}
}  // namespace kc

namespace kc::test {

// A directory of its own for each test that touches a table file, removed afterwards.
class ScoreDir {
 public:
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path table() const { return path() / "SCORE.DTA"; }

  // Writes the table file and dates it far back, so that any rewrite shows in its time.
  void write(std::string_view bytes) const { write_file(table(), bytes); }
  static void write_file(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
    const timespec long_ago[2] = {{946684800, 0}, {946684800, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), long_ago, 0);
  }
  std::string read() const { return read_file(table()); }
  static std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // What tells a file left alone from one written anew with the same bytes.
  struct Stamp {
    ino_t inode = 0;
    long mtime_s = 0;
    long mtime_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stamp() const {
    struct stat status {};
    if (::stat(table().c_str(), &status) != 0) return {};
    return {status.st_ino, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
  }

  // The table's folder and name, as a save finds them.
  TablePlace place() const { return find_table_place(table()).place; }

  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path())) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

 private:
  TempDirectory dir_{"kc-records"};
};

// Takes the lock a game takes on the table (a write lock of the open file) on `fd`, without
// waiting; false when another holds it.
inline bool take_game_lock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// A table with the given entries at the top and empty records below them.
inline ScoreTable table_of(const std::vector<ScoreEntry>& top) {
  ScoreTable table;
  for (std::size_t i = 0; i < top.size() && i < table.size(); ++i) table[i] = top[i];
  return table;
}

// The file the start script supplies: ten empty records.
inline std::string empty_table_bytes() {
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += "\"\",0,0,0\r\n";
  return bytes + "\x1A";
}

}  // namespace kc::test
