#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sampling/conversion/instance_conversion.h"

namespace cli {

// A row that gets a line of samples, with what it costs.
struct RowCost {
  std::int64_t lineNumber = 0;  // in the instance file, from 1
  std::string name;
  double drawsPerSample = 1.0;  // 1 / the chance that a draw is kept
};

// What converting one instance file will take, read as the conversion reads it and
// drawing nothing.
struct FileSurvey {
  std::string error;        // the file cannot be read: the run reports it when it comes
  bool sampleFile = false;  // refused by the conversion
  bool exact = true;        // read with SurveyNeeds::rows
  std::int64_t rows = 0;    // rows that get a sample line
  // The rows costing more than kSlowRowDraws draws per sample, and the kSlowestShown
  // slowest rows, slowest first: a survey's memory does not grow with the file.
  std::vector<RowCost> slowRows;
  std::vector<RowCost> slowestRows;
  std::int64_t samples = 0;       // sample values to write
  std::uint64_t sampleBytes = 0;  // at most this many bytes in the sample file
  std::uint64_t csvBytes = 0;     // at most this many bytes in its CSV (SurveyNeeds::csvBytes)
  double expectedDraws = 0.0;     // draw steps the rows take on average (SurveyNeeds::draws)
};

// The polar method takes two uniforms a try and keeps a try with chance pi / 4: the
// uniforms a draw step takes on average.
inline constexpr double kUniformsPerDraw = 2.0 / (3.14159265358979323846 / 4.0);

// A row costing more draws per sample than this gets a warning before the run.
inline constexpr double kSlowRowDraws = 1000.0;
// The slowest rows of a file that a survey keeps.
inline constexpr std::size_t kSlowestShown = 5;

// What a survey must find beyond the rows, samples and sample file bytes, each costing
// time on every row.
struct SurveyNeeds {
  // The rows read as the conversion reads them, with the slow ones; else a quick count
  // of the lines of four fields and a larger bound on the bytes.
  bool rows = true;
  // Without rows: the lines of four fields counted; else their number bounded by the
  // file's size, reading only its header.
  bool lines = true;
  bool draws = false;     // every row's draws per sample (else only the slow rows')
  bool csvBytes = false;  // the CSV's size
};

// Surveys the instance file at instancePath, named instanceName, for a run with these
// settings.
FileSurvey SurveyInstanceFile(const std::filesystem::path& instancePath,
                              const std::string& instanceName,
                              const sampling::RunSettings& settings, SurveyNeeds needs);

// Bytes at most of one sample value's text, for a row whose values lie in
// (shift, end).
std::uint64_t SampleTextBound(double shift, double end);

// Minutes and seconds in a few characters: "45 s", "12 min", "3.5 h".
std::string DurationText(double seconds);

}  // namespace cli
