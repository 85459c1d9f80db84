/*
 * Turns the window's texts into a run plan or into a preview's settings. Each reader checks its
 * fields in a fixed order and stops at the first one that fails, returning that field's error text
 * with no plan.
 */
#include "frontend/run_request.h"

#include "frontend/window_texts.h"
#include "sampling/conversion/sample_count.h"
#include "sampling/text/number_parsing.h"

namespace frontend {

RunRequest ReadRunRequest(RunInputs inputs) {
  sampling::RunPlan plan;
  // NumSamples is written by the parse itself; a failure here returns before the maximum is looked
  // at.
  if (!sampling::TryParseSampleCount(inputs.numSamples, plan.settings.NumSamples)) {
    return {std::nullopt, kBadSampleCount};
  }
  if (!sampling::TryParseFloatEitherSeparator(inputs.maxDuration, inputs.decimalSeparator,
                                              plan.settings.MaxDuration)) {
    return {std::nullopt, kBadMaximum};
  }
  const std::optional<sampling::SaveMode> saveMode =
      sampling::SaveModeFromIndex(inputs.saveModeIndex);
  if (!saveMode) return {std::nullopt, kNoSaveMode};
  // The window's decimal separator is used both to parse the maximum above and, from here, in the
  // plan's settings.
  plan.settings.DecimalSeparator = inputs.decimalSeparator;
  // Only the check box sets the type stream and its fixed seed, so every run with it ticked starts
  // the types from kWindowTypeSeed.
  if (inputs.streamPerType) {
    plan.settings.Stream = sampling::StreamKind::kType;
    plan.settings.TypeSeed = kWindowTypeSeed;
  }
  plan.directory = std::move(inputs.directory);
  plan.names = std::move(inputs.names);
  plan.saveMode = *saveMode;
  return {std::move(plan), {}};
}

// Reads only the maximum and the save mode; a preview needs no sample count.
PreviewSettings ReadPreviewSettings(std::string_view maxDuration, int saveModeIndex,
                                    char decimalSeparator) {
  PreviewSettings settings;
  if (!sampling::TryParseFloatEitherSeparator(maxDuration, decimalSeparator,
                                              settings.maxDuration)) {
    settings.error = kBadMaximum;
    return settings;
  }
  const std::optional<sampling::SaveMode> saveMode = sampling::SaveModeFromIndex(saveModeIndex);
  if (!saveMode) {
    settings.error = kNoSaveMode;
    return settings;
  }
  settings.saveMode = *saveMode;
  return settings;
}

}  // namespace frontend
