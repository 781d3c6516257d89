#include "table/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

std::string file_name(const std::filesystem::path& file) {
  return file.filename().string();
}

constexpr const char* kWhatItHolds = "; it must hold the ten records of the top-ten table.";

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what) {
  throw FatalError(file_name(file) + " in " + directory_named_in_reports(file) + " " + what +
                   kWhatItHolds);
}

[[noreturn]] void fail_to_read(const std::filesystem::path& file, int error) {
  fail(file, std::string("cannot be read (") + std::strerror(error) + ")");
}

[[noreturn]] void fail_not_regular(const std::filesystem::path& file) {
  fail(file, "is not a regular file");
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

int open_retrying(const std::filesystem::path& file, int access) {
  // Never blocking: a FIFO opened for reading would wait for a writer.
  int fd = -1;
  do {
    fd = ::open(file.c_str(), access | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens the file for reading, and also for writing when `write_error` is given and the file
// may be written (else it gets the reason). The file is looked at before it is opened, so
// that a device under the name is not even opened, and again after, since the name may have
// changed in between.
UniqueFd open_checked(const std::filesystem::path& file, int* write_error) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    if (errno == ENOENT) throw_score_file_missing(file);
    fail_to_read(file, errno);
  }
  if (!S_ISREG(status.st_mode)) fail_not_regular(file);
  int fd = -1;
  if (write_error != nullptr) {
    fd = open_retrying(file, O_RDWR);
    *write_error = fd < 0 ? errno : 0;
  }
  if (fd < 0) fd = open_retrying(file, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) throw_score_file_missing(file);
    fail_to_read(file, errno);
  }
  UniqueFd opened(fd);
  if (::fstat(opened.get(), &status) != 0) fail_to_read(file, errno);
  if (!S_ISREG(status.st_mode)) fail_not_regular(file);
  return opened;
}

}  // namespace

void throw_score_file_missing(const std::filesystem::path& file) {
  throw FatalError(file_name(file) + " not found in " + directory_named_in_reports(file) +
                   kWhatItHolds);
}

UniqueFd open_score_file(const std::filesystem::path& file) {
  return open_checked(file, nullptr);
}

ScoreFileForUpdate open_score_file_for_update(const std::filesystem::path& file) {
  ScoreFileForUpdate opened;
  opened.fd = open_checked(file, &opened.write_error);
  return opened;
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
  const UniqueFd opened = open_score_file(file);
  return read_score_table(opened.get(), file);
}

}  // namespace kc
