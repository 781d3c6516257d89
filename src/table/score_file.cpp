#include "table/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/escaped_text.h"
#include "table/fatal_error.h"

namespace kc {
namespace {

// The folder a report names: absolute, so that a player who started the game elsewhere still
// finds the file.
std::string directory_named_in_reports(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
  if (absolute.empty()) absolute = file;
  return absolute.lexically_normal().parent_path().string();
}

// "SCORE.DTA in /srv/typing", as a terminal may show it.
std::string where(const std::filesystem::path& file, const char* in) {
  return with_control_bytes_escaped(file.filename().string() + in +
                                    directory_named_in_reports(file));
}

constexpr const char* kWhatItHolds = "; it must hold the ten records of the top-ten table.";

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
  throw FatalError(where(file, " in ") + " " + what + kWhatItHolds);
}

[[noreturn]] void fail_to_read(const std::filesystem::path& file, int error) {
  if (error == ENOENT) throw_score_file_missing(file);
  fail(file, std::string("cannot be read (") + std::strerror(error) + ")");
}

[[noreturn]] void fail_not_regular(const std::filesystem::path& file) {
  fail(file, "is not a regular file");
}

[[noreturn]] void fail_planted_link(const std::filesystem::path& file) {
  throw FatalError(where(file, " in ") +
                   " is reached through a symbolic link that another user could have put "
                   "there; a shared table must be a regular file in the shared folder.");
}

// The first kMaxScoreFileBytes of the file at most; fewer when it ends before.
std::string read_bounded(int fd, const std::filesystem::path& file) {
  std::string text(kMaxScoreFileBytes, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t n =
        ::pread(fd, text.data() + filled, text.size() - filled, static_cast<off_t>(filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_to_read(file, errno);
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  text.resize(filled);
  return text;
}

int open_retrying(const TablePlace& place, int access) {
  // Never blocking: a FIFO opened for reading would wait for a writer. Never following a
  // link: one put under the name since the folder was found is someone else's.
  int fd = -1;
  do {
    fd = ::openat(place.folder.get(), place.name.c_str(),
                  access | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

void throw_score_file_missing(const std::filesystem::path& file) {
  throw FatalError(where(file, " not found in ") + kWhatItHolds);
}

// The file is looked at before it is opened, so that a device under the name is not even
// opened, and again after, since the name may have changed in between.
OpenTable open_table(const std::filesystem::path& file, bool for_update) {
  TablePlaceLookup found = find_table_place(file);
  if (found.planted_link) fail_planted_link(file);
  if (found.error != 0) fail_to_read(file, found.error);
  return open_table_in(std::move(found.place), file, for_update);
}

OpenTable open_table_in(TablePlace place, const std::filesystem::path& file, bool for_update) {
  OpenTable table;
  table.place = std::move(place);
  struct stat& status = table.status;
  if (::fstatat(table.place.folder.get(), table.place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) !=
      0) {
    fail_to_read(file, errno);
  }
  if (S_ISLNK(status.st_mode)) fail_planted_link(file);
  if (!S_ISREG(status.st_mode)) fail_not_regular(file);
  int fd = -1;
  if (for_update) {
    fd = open_retrying(table.place, O_RDWR);
    table.write_error = fd < 0 ? errno : 0;
  } else {
    table.write_error = EBADF;
  }
  if (fd < 0) fd = open_retrying(table.place, O_RDONLY);
  if (fd < 0 && errno == ELOOP) fail_planted_link(file);
  if (fd < 0) fail_to_read(file, errno);
  table.fd.reset(fd);
  if (::fstat(fd, &status) != 0) fail_to_read(file, errno);
  if (!S_ISREG(status.st_mode)) fail_not_regular(file);
  return table;
}

ScoreTable read_score_table(int fd, const std::filesystem::path& file) {
  const std::string text = read_bounded(fd, file);
  const ParsedScores parsed = parse_score_text(text);
  if (!parsed.complete() && text.size() == kMaxScoreFileBytes) {
    fail(file,
         "holds more than " + std::to_string(kMaxScoreFileBytes) + " bytes before its last item");
  }
  if (!parsed.complete()) {
    fail(file, "ends after " + std::to_string(parsed.items) + " of the " +
                   std::to_string(kTableItems) + " items");
  }
  return parsed.table;
}

ScoreTable read_score_file(const std::filesystem::path& file) {
  const OpenTable table = open_table(file, false);
  return read_score_table(table.fd.get(), file);
}

}  // namespace kc
