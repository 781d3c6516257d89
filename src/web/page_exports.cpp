#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "console/cp437.h"
#include "table/fatal_error.h"
#include "table/score_file.h"

// What the page asks of the game's own code, so that nothing is written twice: the PC
// character set for the screen's text and typed characters, and the table's reader for a file
// the player loads.
extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint32_t kc_cp437_to_unicode(int byte) {
  return static_cast<std::uint32_t>(kc::cp437_to_unicode(static_cast<std::uint8_t>(byte)));
}

// The PC byte of a character of the upper half, or 0 when it has none.
EMSCRIPTEN_KEEPALIVE int kc_cp437_from_unicode(std::uint32_t character) {
  const auto byte = kc::cp437_from_unicode(static_cast<char32_t>(character));
  return byte ? *byte : 0;
}

// The most of a table file the game reads: the page reads no more of a file the player loads.
EMSCRIPTEN_KEEPALIVE int kc_score_file_limit() {
  return static_cast<int>(kc::kMaxScoreFileBytes);
}

// Why the game would refuse the bytes as its table, in its own words, or "" when it takes
// them. The bytes go through the very reader the game starts with (its byte limit, its item
// count), from a file of the loaded file's name in a folder of its own, so that the message
// names what the player chose and the game's own table is never touched. The page's own
// folder is left out of the message: it means nothing to the player.
EMSCRIPTEN_KEEPALIVE const char* kc_score_table_problem(const char* bytes, int length,
                                                        const char* name) {
  static std::string problem;
  problem.clear();
  std::string leaf = name;
  if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos) {
    leaf = "SCORE.DTA";
  }
  const std::string folder = "/upload";
  const std::string file = folder + "/" + leaf;
  ::mkdir(folder.c_str(), 0700);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool written = fd >= 0;
  for (int done = 0; written && done < length;) {
    const ssize_t n = ::write(fd, bytes + done, static_cast<std::size_t>(length - done));
    written = n > 0;
    if (written) done += static_cast<int>(n);
  }
  if (fd >= 0) ::close(fd);
  if (!written) {
    ::unlink(file.c_str());
    return "the page has no room to look at the file";
  }
  try {
    kc::read_score_file(file);
  } catch (const kc::FatalError& error) {
    problem = error.what();
    const std::string where = " in " + folder;
    const std::size_t at = problem.find(where);
    if (at != std::string::npos) problem.erase(at, where.size());
  }
  ::unlink(file.c_str());
  return problem.c_str();
}

}  // extern "C"
