#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sampling {

// Which columns of a table of observed durations are read.
struct ObservedColumns {
  // The columns whose values, joined with " / ", name the surgery type; empty: the
  // first column.
  std::vector<std::string> type;
  // The observed minutes; empty: a column named "duration" or "minutes" in any letter
  // case, else the last column.
  std::string duration;
};

// The observations of every type, grouped: type k's durations are
// values[offsets[k] .. offsets[k + 1]), in the order read; types in order of first
// appearance.
struct ObservedTable {
  std::vector<std::string> names;
  std::vector<double> values;
  std::vector<std::size_t> offsets;

  std::size_t TypeCount() const { return names.size(); }
  std::span<double> Durations(std::size_t type) {
    return std::span<double>(values).subspan(offsets[type], offsets[type + 1] - offsets[type]);
  }
};

// Reads one or more CSV or tab-separated files with a header line into one table: the
// delimiter (tab, semicolon or comma) from the header line, the decimal separator from
// the first duration written with one ("," only when the delimiter is not a comma),
// quoted fields as RFC 4180 has them (a quoted field may hold delimiters, doubled
// quotes and line ends), bytes kept as they are (UTF-8 or the Windows code page). Memory:
// 12 bytes per observation while reading, then the grouped table of 8 bytes each.
class ObservedTableReader {
 public:
  // message receives each problem as "FILE:LINE: text" (FILE as given to Read).
  ObservedTableReader(ObservedColumns columns, std::function<void(const std::string&)> message);

  enum class FileOutcome {
    kRead,           // its lines were read (some may have been skipped)
    kNoHeader,       // empty, or no text header line
    kMissingColumn,  // a column asked for is not in its header
  };
  // Reads the file at path, named shownName in messages. Throws FileError when it
  // cannot be read.
  FileOutcome Read(const std::filesystem::path& path, const std::string& shownName);

  // The data lines read, and those skipped with a message.
  std::uint64_t LinesUsed() const { return used_; }
  std::uint64_t LinesSkipped() const { return skipped_; }
  // The header names of the columns used in the file read last, as "type columns" and
  // "duration column".
  const std::string& TypeColumnText() const { return typeColumnText_; }
  const std::string& DurationColumnText() const { return durationColumnText_; }

  // Groups what was read; the reader is empty afterwards.
  ObservedTable Finish();

 private:
  ObservedColumns columns_;
  std::function<void(const std::string&)> message_;
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<std::string> names_;
  std::vector<std::uint32_t> types_;  // per observation, in the order read
  std::vector<double> durations_;
  std::uint64_t used_ = 0;
  std::uint64_t skipped_ = 0;
  std::string typeColumnText_;
  std::string durationColumnText_;
};

// Splits one record at delimiter outside quotes, removing the quotes of quoted fields
// and undoubling their quotes. Unquoted fields keep their bytes.
std::vector<std::string> SplitDelimitedRecord(std::string_view record, char delimiter);

// Whether record ends inside a quoted field (its next line belongs to it).
bool EndsInsideQuotes(std::string_view record, char delimiter);

// The delimiter of a table from its header line: tab, else semicolon, else comma.
char DetectDelimiter(std::string_view header);

}  // namespace sampling
