/*
 * Scans a sample file once after its header: it checks the samples marker, counts the lines after
 * it and parses only the wanted line, through ReadValues, into values.
 */
#include "sampling/statistics/sample_line_scan.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "sampling/files/line_reader.h"
#include "sampling/rows/sample_file_layout.h"

namespace sampling {
namespace {

// Sample values are written with "." whatever the locale, so they are read that way.
void ReadValues(std::string_view line, SampleLineScan& scan) {
  // An empty line yields no values and no unreadable count, unlike an empty field between two
  // tabs.
  if (line.empty()) return;
  while (true) {
    const std::size_t tab = line.find('\t');
    const std::string_view field = line.substr(0, tab);
    double value = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field must parse and be finite: "inf", "nan", a leading "+" or surrounding spaces
    // all count as unreadable.
    if (error == std::errc() && end == field.data() + field.size() && std::isfinite(value)) {
      scan.values.push_back(value);
    } else {
      ++scan.unreadableValues;
    }
    if (tab == std::string_view::npos) return;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

SampleLineScan ScanSampleFile(const std::filesystem::path& path, std::int64_t wanted,
                              const std::atomic<bool>& stop) {
  LineReader file(path);
  SampleLineScan scan;
  for (int i = 0; i < kLinesBeforeSamplesMarker; ++i) file.SkipLine();
  // A file too short or without the marker returns zero counts and isSampleFile false.
  if (file.AtEnd() || file.ReadLine() != kSamplesMarker) return scan;
  scan.isSampleFile = true;
  while (!file.AtEnd()) {
    if (stop) {
      scan.stopped = true;
      return scan;
    }
    if (scan.sampleLines == wanted) {
      ReadValues(file.ReadLine(), scan);
    } else {
      file.SkipLine();
    }
    ++scan.sampleLines;
  }
  return scan;
}

}  // namespace sampling
