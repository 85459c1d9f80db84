/*
 * Builds the long CSV by walking the sample file in step with the instance file it was converted
 * from. Each instance line is parsed again with the run's settings, and only lines that count as
 * rows consume a sample line, so the two files must agree line for line. Every tab-separated value
 * on a sample line becomes one CSV record, prefixed with the instance, the type and the row's line
 * number. Any disagreement throws before Commit, so the CSV target is written only when both files
 * end together.
 */
#include "cli/csv_output.h"

#include <stdexcept>

#include "sampling/files/display_text.h"
#include "sampling/files/line_reader.h"
#include "sampling/files/sample_file_writer.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/instance_row.h"
#include "sampling/rows/sample_file_layout.h"

namespace cli {

std::string CsvField(std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    // Each quote is doubled: a"b becomes "a""b" once the surrounding quotes are added.
    if (c == '"') field += '"';
    field += c;
  }
  return field + '"';
}

void WriteCsvFromSamples(const std::filesystem::path& instancePath, const std::string& instanceName,
                         const std::filesystem::path& samplesPath,
                         const std::filesystem::path& csvPath,
                         const sampling::RunSettings& settings) {
  sampling::LineReader instance(instancePath);
  sampling::LineReader samples(samplesPath);
  for (int i = 0; i < sampling::kInstanceHeaderLines; ++i) instance.SkipLine();
  // Uses <= so that the marker line itself is skipped as well as the lines before it.
  for (int i = 0; i <= sampling::kLinesBeforeSamplesMarker; ++i) samples.SkipLine();
  sampling::SampleFileWriter csv(csvPath);
  csv.WriteLine(kCsvHeader);
  const std::string instanceField = CsvField(sampling::DisplayText(instanceName)) + ",";
  const auto mismatch = [&] {
    return std::runtime_error("the sample lines of " + sampling::PathText(samplesPath) +
                              " do not match the rows of " + sampling::PathText(instancePath));
  };
  sampling::InstanceRow row;
  std::string message;
  // Starts at the header count, so the first row read becomes kInstanceHeaderLines + 1, its
  // 1-based line in the file.
  std::int64_t lineNumber = sampling::kInstanceHeaderLines;
  while (!instance.AtEnd()) {
    const std::string line = instance.ReadLine();
    ++lineNumber;
    const sampling::RowLine kind = sampling::ToConvert(
        sampling::ReadRowLine(line, settings.DecimalSeparator, settings.MaxDuration, row, message),
        settings.NumSamples);
    // Comments, blank lines and rejected lines have no sample line, so nothing is read from
    // samples for them.
    if (kind != sampling::RowLine::kRow) continue;
    if (samples.AtEnd()) throw mismatch();
    const std::string values = samples.ReadLine();
    const std::string prefix = instanceField + CsvField(sampling::DisplayText(row.name)) + "," +
                               std::to_string(lineNumber) + ",";
    std::int64_t index = 0;
    // "1.5\t2\t3" gives three records, samples 1 to 3; an empty sample line gives none, and a
    // trailing tab adds no empty record.
    for (std::size_t start = 0; start < values.size();) {
      std::size_t tab = values.find('\t', start);
      if (tab == std::string::npos) tab = values.size();
      csv.Write(prefix);
      csv.Write(std::to_string(++index));
      csv.Write(",");
      csv.WriteLine(std::string_view(values).substr(start, tab - start));
      start = tab + 1;
    }
    // A negative NumSamples is expected as zero samples per row.
    if (index != std::max<std::int64_t>(0, settings.NumSamples)) throw mismatch();
  }
  // Sample lines left over mean the files do not match either.
  if (!samples.AtEnd()) throw mismatch();
  csv.Commit();
}

}  // namespace cli
