#include "records/score_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "console/number_form.h"
#include "console/number_reading.h"
#include "game/fatal_error.h"
#include "game/printable_name.h"

namespace kc {
namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = 26;

// Splits the text into its items. Line ends standing before an item are skipped like blanks,
// so a record broken over several lines, or a blank line between records, still yields the
// items in order. Byte 26 closes the file: nothing after it is read, even inside quotes.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text.substr(0, text.find(kEndOfFile))) {}

  std::optional<std::string> next_item() {
    while (peek_is(' ') || peek_is(kCarriageReturn) || peek_is(kLineFeed)) ++pos_;
    if (at_end()) return std::nullopt;
    std::string item;
    if (peek_is(kQuote)) {
      const std::size_t start = pos_ + 1;
      const std::size_t close = text_.find(kQuote, start);
      item = text_.substr(start, close == std::string_view::npos ? close : close - start);
      pos_ = close == std::string_view::npos ? text_.size() : close + 1;
      // Anything between the closing quote and the separator is not part of the name.
      while (!at_separator()) ++pos_;
    } else {
      while (!at_separator()) item.push_back(text_[pos_++]);
    }
    take_separator();
    return item;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  bool peek_is(char c) const { return !at_end() && text_[pos_] == c; }
  bool at_separator() const {
    return at_end() || peek_is(kComma) || peek_is(kCarriageReturn) || peek_is(kLineFeed);
  }
  void take_separator() {
    if (at_end()) return;
    const bool carriage_return = peek_is(kCarriageReturn);
    ++pos_;
    if (carriage_return && peek_is(kLineFeed)) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// A field that does not read as a number, or that no single-precision number can hold,
// counts as 0, as the number reading gives for a text without a number.
float field_number(std::string_view item) {
  const double value = number_at_start_of(item);
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0;
  return static_cast<float>(value);
}

std::string directory_of(const std::filesystem::path& file) {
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
  throw FatalError(file_name(file) + " in " + directory_of(file) + " " + what + kWhatItHolds);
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

std::string stored_name(std::string_view name) {
  std::string stored = with_control_bytes_blank(name);
  for (char& c : stored) {
    if (c == kQuote) c = '\'';
  }
  return stored;
}

std::string format_score_table(const ScoreTable& table) {
  std::string text;
  for (const ScoreEntry& entry : table) {
    text += kQuote;
    for (const char c : entry.name) {
      text += c == kQuote ? '\'' : c == kEndOfFile ? ' ' : c;
    }
    text += kQuote;
    text += kComma + plain_number(entry.level);
    text += kComma + plain_number(entry.score);
    text += kComma + plain_number(entry.words_per_minute);
    text += "\r\n";
  }
  text += kEndOfFile;
  return text;
}

ParsedScores parse_score_text(std::string_view text) {
  ParsedScores parsed;
  ItemReader reader(text);
  while (parsed.items < kTableItems) {
    const std::optional<std::string> item = reader.next_item();
    if (!item) break;
    ScoreEntry& entry = parsed.table[static_cast<std::size_t>(parsed.items / kItemsPerEntry)];
    switch (parsed.items % kItemsPerEntry) {
      case 0:
        entry.name = *item;
        break;
      case 1:
        entry.level = field_number(*item);
        break;
      case 2:
        entry.score = field_number(*item);
        break;
      default:
        entry.words_per_minute = field_number(*item);
        break;
    }
    ++parsed.items;
  }
  return parsed;
}

void throw_score_file_missing(const std::filesystem::path& file) {
  throw FatalError(file_name(file) + " not found in " + directory_of(file) + kWhatItHolds);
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
