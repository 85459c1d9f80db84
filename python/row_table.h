#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace samplegen_python {

// A line of an instance's table with at least four fields, or a row given in Python.
struct TableRow {
  std::string name;  // the first field's bytes
  double mu = 0.0;
  double sigma = 0.0;
  double shift = 0.0;
  bool readable = true;  // false: a number that cannot be read ("cannot interpret line")
  // The line's number in its file (from 11), or the row's index among rows given in Python.
  std::int64_t line = 0;
  // The earlier rows of the table with the same first field (the type stream's k).
  std::uint32_t sameNameBefore = 0;
  std::string text;  // the line as its file holds it, for the messages
};

// An instance file's header and table, or rows given in Python.
struct RowTable {
  std::string path;  // the file's path text; empty for rows given in Python
  std::vector<std::string> header = {};
  std::vector<TableRow> rows = {};
};

// A sample file given where an instance file is wanted.
class SampleFileGiven : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the instance file at path (the file system's bytes) as a conversion does, the
// rows' sameNameBefore counted when countSameNames (the type stream needs them).
// Throws sampling::FileError, and SampleFileGiven for a sample file.
RowTable ReadRowTable(const std::string& path, bool countSameNames);

// The text a row given in Python would have as a line of an instance file.
std::string RowText(const TableRow& row);

}  // namespace samplegen_python
