#include "table/score_text.h"

#include <cfloat>
#include <cmath>
#include <optional>

#include "console/number_form.h"
#include "console/number_reading.h"
#include "console/printable_name.h"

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

}  // namespace kc
