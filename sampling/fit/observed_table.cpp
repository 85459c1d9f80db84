/*
 * Reads delimited tables of observed durations (tab, semicolon or comma separated) and groups the
 * durations by type name. Read takes the first record as the header and finds the type and
 * duration columns in it. It then splits each later record, joins its type fields into one name,
 * stores that name once in names_ and index_, and appends the name's index and the duration to
 * types_ and durations_, which run in parallel. Read may be called for several files, and equal
 * names share one index across them. Finish then sorts the collected values by type into an
 * ObservedTable and empties that storage.
 */
#include "sampling/fit/observed_table.h"

#include <algorithm>
#include <optional>

#include "sampling/files/display_text.h"
#include "sampling/files/line_reader.h"
#include "sampling/text/number_parsing.h"

namespace sampling {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Joins the fields of several type columns into one name, e.g. "Ortho" and "Knee" become "Ortho /
// Knee".
constexpr std::string_view kTypeJoin = " / ";

// Only ASCII letters are folded; bytes of other encodings compare unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Only spaces and tabs are removed, so a trailing '\r' or other whitespace stays in the text.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A header name matches what the user typed exactly, in another letter case, or as its
// text shown (a name in the Windows code page typed in UTF-8).
std::optional<std::size_t> FindColumn(const std::vector<std::string>& header,
                                      std::string_view wanted) {
  // An exact match wins over any case-insensitive one: with headers "Type" and "type" and wanted
  // "type", index 1 is returned.
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == wanted) return i;
  }
  // The first header in order that matches ignoring case, either as stored or as DisplayText shows
  // it.
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (SameIgnoringCase(header[i], wanted) || SameIgnoringCase(DisplayText(header[i]), wanted))
      return i;
  }
  return std::nullopt;
}

// Builds the list for the missing-column message, e.g. "A", "B", with names shown through
// DisplayText.
std::string ColumnList(const std::vector<std::string>& header) {
  std::string text;
  for (const std::string& name : header) {
    if (!text.empty()) text += ", ";
    text += "\"" + DisplayText(name) + "\"";
  }
  return text;
}

// A type's name as an instance row holds it: no tab or line end inside.
std::string RowName(std::string name) {
  // Each tab, CR or LF becomes one space, so the length is kept.
  for (char& c : name) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return name;
}

// The next record from reader: a line, joined with the lines after it while a quoted
// field is open. lineNumber is the number of its first line.
bool NextRecord(LineReader& reader, char delimiter, std::uint64_t& lineNumber,
                std::uint64_t& linesTaken, std::string& record) {
  // lineNumber moves on by the lines the previous record used, so the caller must set linesTaken
  // to the header's line count first. If the file ends while a quote is still open, the record
  // joined so far is returned.
  if (reader.AtEnd()) return false;
  lineNumber += linesTaken;
  record = reader.ReadLine();
  linesTaken = 1;
  while (EndsInsideQuotes(record, delimiter) && !reader.AtEnd()) {
    record += '\n';
    record += reader.ReadLine();
    ++linesTaken;
  }
  return true;
}

// Records holding only spaces and tabs are dropped with no message and are not counted.
bool BlankRecord(std::string_view record) { return TrimSpaces(record).empty(); }

}  // namespace

// A quote opens a quoted section only at the start of a field (leading spaces allowed) or inside a
// field that was already quoted. Elsewhere it is literal text. So `a,"b` ends inside quotes and
// the next line continues the field, while `a,b"c` does not.
bool EndsInsideQuotes(std::string_view record, char delimiter) {
  bool inside = false;
  bool fieldStart = true;
  bool quotedField = false;
  for (const char c : record) {
    if (inside) {
      // For "" the first quote closes the section; quotedField is still set, so the second quote
      // reopens it.
      inside = c != '"';  // a doubled quote closes and at once reopens
      continue;
    }
    if (c == '"' && (fieldStart || quotedField)) {
      inside = true;
      quotedField = true;
      fieldStart = false;
    } else if (c == delimiter) {
      fieldStart = true;
      quotedField = false;
    } else if (c != ' ') {
      fieldStart = false;
    }
  }
  return inside;
}

// Always returns at least one field: an empty record gives one empty field, and "a,,b" gives a, ""
// and b. Quoted fields lose their quotes and turn "" into a single quote. Unquoted fields keep
// their spaces, because they are cut from pos and not from start.
std::vector<std::string> SplitDelimitedRecord(std::string_view record, char delimiter) {
  std::vector<std::string> fields;
  std::size_t pos = 0;
  while (true) {
    std::string field;
    // Spaces before an opening quote belong to no field text.
    std::size_t start = pos;
    while (start < record.size() && record[start] == ' ') ++start;
    if (start < record.size() && record[start] == '"') {
      pos = start + 1;
      // Without a closing quote, the field runs to the end of the record.
      while (pos < record.size()) {
        if (record[pos] == '"') {
          if (pos + 1 < record.size() && record[pos + 1] == '"') {
            field += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += record[pos++];
      }
      // Text after the closing quote (not RFC 4180) is kept, spaces dropped.
      while (pos < record.size() && record[pos] != delimiter) {
        if (record[pos] != ' ') field += record[pos];
        ++pos;
      }
    } else {
      const std::size_t end = record.find(delimiter, pos);
      field =
          record.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
      pos = end == std::string_view::npos ? record.size() : end;
    }
    fields.push_back(std::move(field));
    if (pos >= record.size()) break;
    ++pos;  // the delimiter
    // A record that ends with a delimiter gets an empty last field, e.g. "a," gives "a" and "".
    if (pos == record.size()) {
      fields.emplace_back();
      break;
    }
  }
  return fields;
}

// A tab beats a semicolon, which beats a comma: "a;b\tc" gives a tab. A header with neither gives
// a comma. Characters between quotes are not counted.
char DetectDelimiter(std::string_view header) {
  bool inside = false;
  std::size_t tabs = 0;
  std::size_t semicolons = 0;
  for (const char c : header) {
    if (c == '"') inside = !inside;
    if (inside) continue;
    tabs += c == '\t';
    semicolons += c == ';';
  }
  if (tabs > 0) return '\t';
  return semicolons > 0 ? ';' : ',';
}

ObservedTableReader::ObservedTableReader(ObservedColumns columns,
                                         std::function<void(const std::string&)> message)
    : columns_(std::move(columns)), message_(std::move(message)) {}

// Returns kNoHeader for an empty file or a first line containing a NUL byte. Returns
// kMissingColumn for a column it cannot find or a column used twice. Otherwise returns kRead,
// however many data records were skipped.
ObservedTableReader::FileOutcome ObservedTableReader::Read(const std::filesystem::path& path,
                                                           const std::string& shownName) {
  LineReader reader(path);
  std::uint64_t lineNumber = 1;
  // Set to the header's line count once the header is read, so that NextRecord numbers the first
  // data record correctly.
  std::uint64_t linesTaken = 0;
  std::string record;
  if (reader.AtEnd()) {
    message_(shownName + ":1: empty file, no header line");
    return FileOutcome::kNoHeader;
  }
  record = reader.ReadLine();
  linesTaken = 1;
  // The mark is removed from the first line only, before the delimiter is detected.
  if (record.starts_with(kByteOrderMark)) record.erase(0, kByteOrderMark.size());
  if (record.find('\0') != std::string::npos) {
    message_(shownName + ":1: binary data, not a table with a header line");
    return FileOutcome::kNoHeader;
  }
  // The delimiter is detected from the first physical line, before a quoted header name that spans
  // lines is joined.
  const char delimiter = DetectDelimiter(record);
  while (EndsInsideQuotes(record, delimiter) && !reader.AtEnd()) {
    record += '\n';
    record += reader.ReadLine();
    ++linesTaken;
  }
  std::vector<std::string> header = SplitDelimitedRecord(record, delimiter);
  // Trimmed so that " Type " matches a requested "Type".
  for (std::string& name : header) name = std::string(TrimSpaces(name));

  std::vector<std::size_t> typeColumns;
  // Reports the first name that cannot be found, lists every column, and ends Read.
  const auto missing = [&](const std::string& name) {
    message_(shownName + ":1: no column \"" + name + "\" (the columns: " + ColumnList(header) +
             ")");
    return FileOutcome::kMissingColumn;
  };
  // With no type columns configured, the first column holds the type.
  if (columns_.type.empty()) {
    typeColumns.push_back(0);
  } else {
    for (const std::string& name : columns_.type) {
      const std::optional<std::size_t> found = FindColumn(header, name);
      if (!found) return missing(name);
      typeColumns.push_back(*found);
    }
  }
  // header is never empty, because SplitDelimitedRecord returns at least one field, so this index
  // is valid.
  std::size_t durationColumn = header.size() - 1;
  if (!columns_.duration.empty()) {
    const std::optional<std::size_t> found = FindColumn(header, columns_.duration);
    if (!found) return missing(columns_.duration);
    durationColumn = *found;
  } else {
    // The scan runs downward and each match overwrites the last, so the leftmost "duration" or
    // "minutes" column wins. Without one, the last column is used.
    for (std::size_t i = header.size(); i-- > 0;) {
      if (SameIgnoringCase(header[i], "duration") || SameIgnoringCase(header[i], "minutes"))
        durationColumn = i;
    }
  }
  // A type column listed twice is allowed; only an overlap with the duration column is refused.
  for (const std::size_t column : typeColumns) {
    if (column == durationColumn) {
      message_(shownName + ":1: column \"" + DisplayText(header[column]) +
               "\" cannot hold both the type and the duration");
      return FileOutcome::kMissingColumn;
    }
  }
  // Rebuilt on each Read, so these names describe the latest file; RowName keeps them free of tabs
  // and line breaks.
  typeColumnText_.clear();
  for (const std::size_t column : typeColumns) {
    if (!typeColumnText_.empty()) typeColumnText_ += ", ";
    typeColumnText_ += RowName(header[column]);
  }
  durationColumnText_ = RowName(header[durationColumn]);
  // The highest column index used, plus one: type column 0 and duration column 3 need 4 fields.
  std::size_t fieldsNeeded = durationColumn + 1;
  for (const std::size_t column : typeColumns) fieldsNeeded = std::max(fieldsNeeded, column + 1);

  // With a comma delimiter the decimal point is fixed as '.'. Otherwise the first duration
  // containing ',' or '.' decides the separator for the rest of this file, and '.' wins when both
  // appear. Until then durations are parsed with '.'.
  char decimal = delimiter == ',' ? '.' : '\0';  // '\0': not yet seen
  std::vector<std::string> fields;
  while (NextRecord(reader, delimiter, lineNumber, linesTaken, record)) {
    if (BlankRecord(record)) continue;
    // The location uses the record's first line, even when a quoted field spans several lines.
    const std::string where = shownName + ":" + std::to_string(lineNumber) + ": ";
    fields = SplitDelimitedRecord(record, delimiter);
    if (fields.size() < fieldsNeeded) {
      message_(where + "too few fields (" + std::to_string(fields.size()) + ", " +
               std::to_string(fieldsNeeded) + " needed)");
      ++skipped_;
      continue;
    }
    const std::string& text = fields[durationColumn];
    if (decimal == '\0') {
      if (text.find(',') != std::string::npos) decimal = ',';
      if (text.find('.') != std::string::npos) decimal = '.';
    }
    double duration = 0.0;
    if (!TryParseFloat(text, decimal == '\0' ? '.' : decimal, duration)) {
      message_(where + "the duration \"" + DisplayText(text) + "\" is not a number");
      ++skipped_;
      continue;
    }
    std::string name;
    for (std::size_t i = 0; i < typeColumns.size(); ++i) {
      if (i > 0) name += kTypeJoin;
      name += std::string(TrimSpaces(fields[typeColumns[i]]));
    }
    // Quoted type fields may hold line breaks; these become spaces.
    name = RowName(std::move(name));
    // New names get index names_.size(), which becomes their position once they are pushed.
    // Repeated names reuse their index, keeping types_ and durations_ one entry per used record.
    const auto [entry, added] = index_.try_emplace(name, static_cast<std::uint32_t>(names_.size()));
    if (added) names_.push_back(std::move(name));
    types_.push_back(entry->second);
    ++used_;
    durations_.push_back(duration);
  }
  return FileOutcome::kRead;
}

// Lays out the durations with a counting sort. offsets[k+1] first counts type k, and prefix sums
// then make values[offsets[k], offsets[k+1]) hold type k in reading order. For types_ {1,0,1} the
// counts {0,1,2} become offsets {0,1,3}, and values become {d1, d0, d2}.
ObservedTable ObservedTableReader::Finish() {
  ObservedTable table;
  table.offsets.assign(names_.size() + 1, 0);
  for (const std::uint32_t type : types_) ++table.offsets[type + 1];
  for (std::size_t k = 0; k < names_.size(); ++k) table.offsets[k + 1] += table.offsets[k];
  std::vector<std::size_t> next(table.offsets.begin(), table.offsets.end() - 1);
  table.values.resize(durations_.size());
  for (std::size_t i = 0; i < durations_.size(); ++i)
    table.values[next[types_[i]]++] = durations_[i];
  // Swapping with empty vectors frees their storage, which clear would keep.
  std::vector<std::uint32_t>().swap(types_);
  std::vector<double>().swap(durations_);
  index_.clear();
  table.names = std::move(names_);
  // A moved-from vector has an unspecified state; clear leaves names_ empty for further Read
  // calls.
  names_.clear();
  return table;
}

}  // namespace sampling
