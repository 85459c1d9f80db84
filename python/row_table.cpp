#include "row_table.h"

#include <array>
#include <cfloat>
#include <charconv>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/conversion/instance_table.h"
#include "sampling/platform/native_path.h"

namespace samplegen_python {

RowTable ReadRowTable(const std::string& path, bool countSameNames) {
  // Whether a row can be sampled is decided when it is drawn, under the maximum then.
  constexpr double kAnyMaximum = DBL_MAX;
  RowTable table{.path = path};
  sampling::InstanceTableReader reader(sampling::PathFromText(path), countSameNames);
  if (reader.IsSampleFile()) {
    throw SampleFileGiven(path + ": " + sampling::kSampleFileRefused);
  }
  table.header = reader.Header();
  sampling::TableLine line;
  while (reader.Next('.', kAnyMaximum, line)) {
    TableRow& row = table.rows.emplace_back();
    row.readable = line.kind != sampling::RowLine::kUnreadable;
    row.name = line.FirstField();
    if (row.readable) {
      row.mu = line.row.mu;
      row.sigma = line.row.sigma;
      row.shift = line.row.shift;
    }
    row.line = line.number;
    row.sameNameBefore = line.sameFirstFieldBefore;
    row.text = std::move(line.text);
  }
  return table;
}

std::string RowText(const TableRow& row) {
  std::string text = row.name;
  for (const double value : {row.mu, row.sigma, row.shift}) {
    // The shortest text that reads back as the same double, as Python's repr.
    std::array<char, 32> digits;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text.append("\t").append(digits.data(), written.ptr);
  }
  return text;
}

}  // namespace samplegen_python
