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
  std::vector<RowCost> rows;
  std::int64_t samples = 0;       // sample values to write
  std::uint64_t sampleBytes = 0;  // at most this many bytes in the sample file
  std::uint64_t csvBytes = 0;     // at most this many bytes in its CSV
  double expectedDraws = 0.0;     // draw steps the rows take on average
};

// The polar method takes two uniforms a try and keeps a try with chance pi / 4: the
// uniforms a draw step takes on average.
inline constexpr double kUniformsPerDraw = 2.0 / (3.14159265358979323846 / 4.0);

// A row costing more draws per sample than this gets a warning before the run.
inline constexpr double kSlowRowDraws = 1000.0;

// Surveys the instance file instanceFolder / instanceName (text as PathFromText takes
// it) for a run with these settings; csvInstance is the instance's name as the CSV
// writes it.
FileSurvey SurveyInstanceFile(const std::filesystem::path& instancePath,
                              const std::string& instanceName,
                              const sampling::RunSettings& settings);

// Bytes at most of one sample value's text, for a row whose values lie in
// (shift, end).
std::uint64_t SampleTextBound(double shift, double end);

// Minutes and seconds in a few characters: "45 s", "12 min", "3.5 h".
std::string DurationText(double seconds);

}  // namespace cli
