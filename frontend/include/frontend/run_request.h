#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/conversion/run_batch.h"

namespace frontend {

// What a window shows when Go is clicked, as text and the selected radio index.
struct RunInputs {
  std::string numSamples;   // UTF-8
  std::string maxDuration;  // UTF-8
  int saveModeIndex = -1;
  char decimalSeparator = '.';
  std::filesystem::path directory;
  std::vector<std::string> names;  // selected, in list order
  // The check box "One stream per surgery type".
  bool streamPerType = false;
};

// The seed of the type stream in a window's runs.
inline constexpr std::uint64_t kWindowTypeSeed = 12345;

// A run's plan, or the error box's text when a setting cannot be read.
struct RunRequest {
  std::optional<sampling::RunPlan> plan;
  std::string_view error;
};

// Reads the sample count, then the maximum, then the save mode; the first that fails
// names the error. With streamPerType the run draws from the type stream seeded with
// kWindowTypeSeed, else from the run's stream.
RunRequest ReadRunRequest(RunInputs inputs);

// The maximum and save mode for a preview, or the error box's text.
struct PreviewSettings {
  double maxDuration = 0.0;
  sampling::SaveMode saveMode = sampling::SaveMode::kShared;
  std::string_view error;
};
PreviewSettings ReadPreviewSettings(std::string_view maxDuration, int saveModeIndex,
                                    char decimalSeparator);

}  // namespace frontend
