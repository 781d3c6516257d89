#include "records/score_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>

#include "console/number_form.h"
#include "console/number_reading.h"
#include "game/fatal_error.h"

namespace kc {
namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = 26;

// Bytes one at a time; -1 once they are used up.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual int next() = 0;
};

class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  int next() override {
    return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Reads a descriptor in blocks, so a file is read only as far as the forty items reach.
class FileSource : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  int next() override {
    if (pos_ == filled_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_++]);
  }
  // The errno of a failed read, 0 when every read worked.
  int error() const { return error_; }

 private:
  bool refill() {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
      if (n > 0) {
        filled_ = static_cast<std::size_t>(n);
        pos_ = 0;
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      return false;
    }
  }
  int fd_;
  char buffer_[4096];
  std::size_t pos_ = 0;
  std::size_t filled_ = 0;
  int error_ = 0;
};

// Splits the file into its items. Line ends standing before an item are skipped like blanks,
// so a record broken over several lines, or a blank line between records, still yields the
// items in order.
class ItemReader {
 public:
  explicit ItemReader(ByteSource& source) : source_(source) {}

  std::optional<std::string> next_item() {
    while (peek() == ' ' || peek() == kCarriageReturn || peek() == kLineFeed) take();
    if (peek() == kEnd) return std::nullopt;
    std::string item;
    if (peek() == kQuote) {
      take();
      while (peek() != kEnd && peek() != kQuote) item.push_back(static_cast<char>(take()));
      if (peek() == kQuote) take();
      // Anything between the closing quote and the separator is not part of the name.
      while (!at_separator()) take();
    } else {
      while (!at_separator()) item.push_back(static_cast<char>(take()));
    }
    take_separator();
    return item;
  }

 private:
  static constexpr int kEnd = -1;
  static constexpr int kUnread = -2;

  int peek() {
    if (ahead_ == kUnread) {
      const int c = ended_ ? kEnd : source_.next();
      // Byte 26 closes the file: nothing after it is read, even inside quotes.
      if (c == kEnd || c == kEndOfFile) ended_ = true;
      ahead_ = ended_ ? kEnd : c;
    }
    return ahead_;
  }
  int take() {
    const int c = peek();
    if (c != kEnd) ahead_ = kUnread;
    return c;
  }
  bool at_separator() {
    const int c = peek();
    return c == kEnd || c == kComma || c == kCarriageReturn || c == kLineFeed;
  }
  void take_separator() {
    const int c = take();
    if (c == kCarriageReturn && peek() == kLineFeed) take();
  }

  ByteSource& source_;
  int ahead_ = kUnread;
  bool ended_ = false;
};

// A field that does not read as a number, or that no single-precision number can hold,
// counts as 0, as the number reading gives for a text without a number.
float field_number(std::string_view item) {
  const double value = number_at_start_of(item);
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0;
  return static_cast<float>(value);
}

ParsedScores parse(ByteSource& source) {
  ParsedScores parsed;
  ItemReader reader(source);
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

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string stored_name(std::string_view name) {
  std::string stored(name);
  for (char& c : stored) {
    if (c == kQuote) c = '\'';
    if (c == kCarriageReturn || c == kLineFeed || c == kEndOfFile || c == '\0') c = ' ';
  }
  return stored;
}

std::string format_score_table(const ScoreTable& table) {
  std::string text;
  for (const ScoreEntry& entry : table) {
    text += kQuote + stored_name(entry.name) + kQuote;
    text += kComma + plain_number(entry.level);
    text += kComma + plain_number(entry.score);
    text += kComma + plain_number(entry.words_per_minute);
    text += "\r\n";
  }
  text += kEndOfFile;
  return text;
}

ParsedScores parse_score_text(std::string_view text) {
  TextSource source(text);
  return parse(source);
}

void throw_score_file_missing(const std::filesystem::path& file) {
  throw FatalError(file_name(file) + " not found in " + directory_of(file) + kWhatItHolds);
}

ScoreTable read_score_file(const std::filesystem::path& file) {
  int fd = -1;
  do {
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) throw_score_file_missing(file);
    fail(file, std::string("cannot be read (") + std::strerror(errno) + ")");
  }
  const Descriptor open_file(fd);
  FileSource source(fd);
  const ParsedScores parsed = parse(source);
  if (source.error() != 0) {
    fail(file, std::string("cannot be read (") + std::strerror(source.error()) + ")");
  }
  if (!parsed.complete()) {
    fail(file, "ends after " + std::to_string(parsed.items) + " of the " +
                   std::to_string(kTableItems) + " items");
  }
  return parsed.table;
}

}  // namespace kc
