#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace sampling {

// An instance file: 10 lines of header, then one row per line. Its sample file:
//   line 1       the instance's file name and " (instance filename)"
//   lines 2, 3   what the table below holds, with the number of samples
//   lines 4-11   the instance's first 8 lines, copied (its lines 9 and 10 are not)
//   line 12      "#SAMPLES"
//   then         one line of samples per sampled row, in the instance's order
inline constexpr int kCopiedHeaderLines = 8;
inline constexpr int kIgnoredHeaderLines = 2;
inline constexpr int kInstanceHeaderLines = kCopiedHeaderLines + kIgnoredHeaderLines;
inline constexpr std::string_view kInstanceNameSuffix = " (instance filename)";
inline constexpr std::string_view kSamplesMarker = "#SAMPLES";
inline constexpr int kIntroductionLines = 3;
inline constexpr int kLinesBeforeSamplesMarker = kIntroductionLines + kCopiedHeaderLines;

// The beginning of sample file and per-instance folder names.
inline constexpr std::string_view kSampleFilePrefix = "Samples_";

// Lines 1 to 3 of the sample file of instanceName.
std::array<std::string, kIntroductionLines> SampleFileIntroduction(const std::string& instanceName,
                                                                   std::int32_t numSamples);

// Where the sample file of instance instanceName goes in outputFolder.
std::filesystem::path SampleFilePath(const std::filesystem::path& outputFolder,
                                     const std::string& instanceName);

}  // namespace sampling
