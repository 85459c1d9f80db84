#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sampling/files/line_reader.h"
#include "sampling/rows/instance_row.h"

namespace sampling {

// A data line of an instance file with at least four fields, as a conversion reads it.
struct TableLine {
  std::int64_t number = 0;       // the line's number in the file, from 1: the table starts at 11
  std::string text;              // the line without its line end
  RowLine kind = RowLine::kRow;  // ReadRowLine's verdict (before ToConvert), never kSkipped
  InstanceRow row;               // for kUnsampleable and kRow
  std::string message;           // for kUnreadable and kUnsampleable
  // How many earlier lines of the table with at least four fields have the same first
  // field, byte for byte; counted only when the reader was asked to.
  std::uint32_t sameFirstFieldBefore = 0;

  // The text before the line's first tab.
  std::string_view FirstField() const { return std::string_view(text).substr(0, text.find('\t')); }
};

// Reads an instance file as ProcessInstanceFile does, for callers that want its rows
// rather than its sample file: the same header, the same refusal of a sample file, the
// same lines of the table, read by ReadRowLine. Throws FileError.
class InstanceTableReader {
 public:
  // Opens path and reads its header: the first ten lines (empty past the end of the
  // file), or only the first when the file is a sample file.
  InstanceTableReader(const std::filesystem::path& path, bool countSameFirstFields);
  InstanceTableReader(const InstanceTableReader&) = delete;
  InstanceTableReader& operator=(const InstanceTableReader&) = delete;

  // A sample file given as an instance: a conversion refuses it, and Next gives nothing.
  bool IsSampleFile() const { return sampleFile_; }
  const std::vector<std::string>& Header() const { return header_; }

  // Reads up to the next line of the table with at least four fields into line; false
  // at the end of the table.
  bool Next(char decimalSeparator, double maxDuration, TableLine& line);

 private:
  LineReader reader_;
  bool sampleFile_ = false;
  bool countSameFirstFields_;
  std::vector<std::string> header_;
  std::int64_t lineNumber_ = 0;
  std::unordered_map<std::string, std::uint32_t> firstFields_;
};

}  // namespace sampling
