/*
 * Estimates, before any conversion, how many rows and samples each instance file will give, and
 * bounds the bytes its sample file and CSV will take. SurveyInstanceFile reads the header to size
 * the copied part. Then, depending on what SurveyNeeds asks for, it bounds the rows from the file
 * size alone, counts the lines of four fields, or parses every row to price its values and
 * expected draws. Slow rows and the few slowest are kept for the warnings and the dry run. A file
 * read error ends the survey, leaving its message in survey.error.
 */
#include "cli/run_survey.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "cli/csv_output.h"
#include "sampling/files/display_text.h"
#include "sampling/files/file_error.h"
#include "sampling/files/line_reader.h"
#include "sampling/rows/instance_row.h"
#include "sampling/rows/row_feasibility.h"
#include "sampling/rows/sample_file_check.h"
#include "sampling/rows/sample_file_layout.h"
#include "sampling/text/sample_format.h"

namespace cli {
namespace {

// Integer digits of |value| (at least 1), as its fixed form writes them.
std::uint64_t IntegerDigits(double magnitude) {
  std::uint64_t digits = 1;
  // Compares the magnitude with growing powers of ten, with the count capped at 40: 999.5 gives 3
  // and 1000 gives 4.
  for (double power = 10.0; magnitude >= power && digits < 40; power *= 10.0) ++digits;
  return digits;
}

// Keeps the kSlowestShown slowest rows, slowest first; of equal ones the first.
void KeepSlowest(std::vector<RowCost>& slowest, std::int64_t lineNumber, const std::string& name,
                 double draws) {
  // A full list takes only a row strictly slower than its last entry, and the insert goes before
  // the first faster entry, so a later row equal to one already kept never passes it.
  if (slowest.size() == kSlowestShown && !(draws > slowest.back().drawsPerSample)) return;
  const auto at = std::find_if(slowest.begin(), slowest.end(),
                               [draws](const RowCost& row) { return draws > row.drawsPerSample; });
  slowest.insert(at, RowCost{lineNumber, name, draws});
  if (slowest.size() > kSlowestShown) slowest.pop_back();
}

// Without reading the rows: each line of four fields takes three tabs and a line feed
// (the last line three bytes), so a file of n bytes has at most (n + 1) / 4 of them.
// False when the size is unknown; a bound past 2^64 stays at 2^64 - 1.
bool BoundRowsBySize(const std::filesystem::path& instancePath, std::uint64_t samples,
                     FileSurvey& survey) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(instancePath, error);
  if (error) return false;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
  // A size of the form 4k + 3 gets one more row, the last line without its line feed: 11 bytes
  // give 2 + 1 = 3 rows.
  const std::uint64_t rows = size / 4 + (size % 4 == 3 ? 1 : 0);
  // Each sample takes at most kMaxSampleTextLength characters plus one separator, and each row two
  // more bytes; the first test catches a product that would overflow and pins perRow at the
  // maximum.
  const std::uint64_t perRow = samples > (kMost - 2) / (sampling::kMaxSampleTextLength + 1)
                                   ? kMost
                                   : samples * (sampling::kMaxSampleTextLength + 1) + 2;
  // Both checks use division and subtraction, so neither rows * perRow nor its sum with the bytes
  // already counted can wrap.
  const bool fits =
      rows == 0 || (perRow <= kMost / rows && rows * perRow <= kMost - survey.sampleBytes);
  survey.sampleBytes = fits ? survey.sampleBytes + rows * perRow : kMost;
  survey.rows = static_cast<std::int64_t>(std::min<std::uint64_t>(rows, INT64_MAX));
  survey.samples = static_cast<std::int64_t>(
      samples == 0 || rows <= static_cast<std::uint64_t>(INT64_MAX) / samples ? rows * samples
                                                                              : INT64_MAX);
  return true;
}

}  // namespace

std::uint64_t SampleTextBound(double shift, double end) {
  // Only the larger magnitude of the two ends matters, since it has the most integer digits; the
  // sign place is counted whether or not a value is negative.
  const double low = shift < 0.0 ? -shift : shift;
  const double high = end < 0.0 ? -end : end;
  const double magnitude = std::max(low, high);
  // sign, integer digits, point, ten decimals
  const std::uint64_t fixed = 1 + IntegerDigits(magnitude) + 1 + 10;
  return std::min<std::uint64_t>(fixed, sampling::kMaxSampleTextLength);
}

FileSurvey SurveyInstanceFile(const std::filesystem::path& instancePath,
                              const std::string& instanceName,
                              const sampling::RunSettings& settings, SurveyNeeds needs) {
  FileSurvey survey;
  survey.exact = needs.rows;
  try {
    sampling::LineReader instance(instancePath);
    const std::string firstLine = instance.ReadLine();
    // A sample file is marked and not surveyed further; the cheap suffix test runs before
    // IsSampleFile.
    if (firstLine.ends_with(sampling::kInstanceNameSuffix) &&
        sampling::IsSampleFile(instancePath)) {
      survey.sampleFile = true;
      return survey;
    }
    // The introduction, the copied header and the marker, each with CR LF.
    for (const std::string& line :
         sampling::SampleFileIntroduction(instanceName, settings.NumSamples))
      survey.sampleBytes += line.size() + 2;
    // The first line is counted here together with the marker because it is copied as well; the
    // loop below adds the rest of the copied header, starting at 1.
    survey.sampleBytes += firstLine.size() + 2 + sampling::kSamplesMarker.size() + 2;
    for (int i = 1; i < sampling::kCopiedHeaderLines; ++i)
      survey.sampleBytes += instance.ReadLine().size() + 2;
    for (int i = 0; i < sampling::kIgnoredHeaderLines; ++i) instance.SkipLine();
    survey.csvBytes = kCsvHeader.size() + 2;
    const std::uint64_t samples =
        static_cast<std::uint64_t>(std::max<std::int32_t>(0, settings.NumSamples));
    const std::uint64_t csvInstance = CsvField(sampling::DisplayText(instanceName)).size();
    // The size bound is used only when neither exact rows nor line counts are asked for; when the
    // size cannot be read, the lines are counted instead.
    if (!needs.rows && !needs.lines && BoundRowsBySize(instancePath, samples, survey)) {
      return survey;
    }
    sampling::InstanceRow row;
    std::string message;
    std::int64_t lineNumber = sampling::kInstanceHeaderLines;
    while (!instance.AtEnd()) {
      const std::string_view line = instance.NextLine();
      ++lineNumber;
      if (!needs.rows) {
        // Every line of four fields, read or not, at the longest text a value can have.
        std::string_view firstField;
        if (!sampling::FirstFieldOfRow(line, firstField)) continue;  // fewer than three tabs
        ++survey.rows;
        survey.samples += static_cast<std::int64_t>(samples);
        survey.sampleBytes += samples * (sampling::kMaxSampleTextLength + 1) + 2;
        continue;
      }
      const sampling::RowLine kind =
          sampling::ToConvert(sampling::ReadRowLine(line, settings.DecimalSeparator,
                                                    settings.MaxDuration, row, message),
                              settings.NumSamples);
      if (kind != sampling::RowLine::kRow) continue;
      // Phi(-3) = 0.00135: a row above it is surely not slow, and its chance is left
      // uncomputed unless every row's is needed.
      const bool known = samples == 0 || (!needs.draws && sampling::KeepChanceAtLeastCdfOf(
                                                              row.mu, row.sigma, row.shift,
                                                              settings.MaxDuration, -3.0));
      const double chance =
          known ? 1.0 : sampling::KeepChance(row.mu, row.sigma, row.shift, settings.MaxDuration);
      // A zero chance still gets a finite cost, that of the smallest keep chance accepted.
      const double draws = chance > 0.0 ? 1.0 / chance : 1.0 / sampling::kMinimumKeepChance;
      const double end = std::min(settings.MaxDuration, row.shift + 2147483647.0);
      const std::uint64_t value = SampleTextBound(row.shift, end);
      survey.sampleBytes += samples * (value + 1) + 2;
      if (needs.csvBytes) {
        survey.csvBytes +=
            samples *
            (csvInstance + CsvField(sampling::DisplayText(row.name)).size() +
             std::to_string(lineNumber).size() + std::to_string(samples).size() + value + 4 + 2);
      }
      survey.samples += static_cast<std::int64_t>(samples);
      survey.expectedDraws += static_cast<double>(samples) * draws;
      ++survey.rows;
      // slowRows takes every row past kSlowRowDraws with no cap, while slowestRows keeps only the
      // top few.
      if (draws > kSlowRowDraws) survey.slowRows.push_back(RowCost{lineNumber, row.name, draws});
      KeepSlowest(survey.slowestRows, lineNumber, row.name, draws);
    }
  } catch (const sampling::FileError& error) {
    survey.error = error.what();
  }
  return survey;
}

std::string DurationText(double seconds) {
  const auto rounded = [](double value) {
    return std::to_string(static_cast<long long>(value + 0.5));
  };
  // Units switch at 90 s, 90 min and 48 h, and values round half up, so 150 s is 2.5 minutes and
  // shows as "3 min".
  if (seconds < 90.0) return rounded(seconds) + " s";
  if (seconds < 90.0 * 60.0) return rounded(seconds / 60.0) + " min";
  if (seconds < 48.0 * 3600.0) return rounded(seconds / 3600.0) + " h";
  return rounded(seconds / 86400.0) + " days";
}

}  // namespace cli
