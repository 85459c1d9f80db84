#pragma once

#include <array>
#include <string_view>

namespace frontend {

// The window's fixed texts, in UTF-8, as both windows show them.
inline constexpr std::string_view kWindowCaption = "Sample generator - by Tollander";
inline constexpr std::string_view kGoCaption = "&Go generate sample files";
inline constexpr std::string_view kStopCaption = "STOP";
// The button while a run it was asked to stop is ending.
inline constexpr std::string_view kStoppingCaption = "Stopping...";
// The memo line when the window is closed during a run.
inline constexpr std::string_view kClosingDuringRun =
    "Closing: the run stops after its current block; the window closes when it has ended.";
inline constexpr std::string_view kFileListLabel = "Select instance files here:";
inline constexpr std::string_view kNumSamplesLabel = "Number of samples per instance:";
inline constexpr std::string_view kNumSamplesDefault = "10";
inline constexpr std::string_view kMaxDurationLabel = "Maximum surgery duration (minutes)";
inline constexpr std::string_view kMaxDurationDefault = "1000";
inline constexpr std::string_view kMaxDurationTip =
    "Sample again if the sampled surgery duration is above this value (minutes)";
inline constexpr std::string_view kSaveModeCaption = " Select how to save sample files: ";
inline constexpr std::array<std::string_view, 3> kSaveModeItems = {
    "Do not create a folder for the sample files",
    "Put the sample files for each INSTANCE in a separate folder \"Samples_INSTANCE\"",
    "Put the sample files for all instances in folder \"Samples\"",
};
// The save mode selected at start.
inline constexpr int kSaveModeDefault = 2;
// The check box that gives every surgery type a stream of its own; off at start.
inline constexpr std::string_view kStreamPerTypeBox = "One stream per surgery type";
// The memo line when the run's one stream has come round to where it started.
inline constexpr std::string_view kStreamCameRound =
    "the random stream has come round to where it started: later samples repeat earlier ones "
    "(tick \"One stream per surgery type\")";
inline constexpr std::string_view kSelectAll = "&Select all";
inline constexpr std::string_view kPreview = "&Preview...";

// The filter selector's pairs of a description and a mask; the first is chosen at start.
struct FileFilter {
  std::string_view description;
  std::string_view mask;
};
inline constexpr std::array<FileFilter, 2> kFileFilters = {{
    {"Text files (*.txt)", "*.txt"},
    {"All files (*.*)", "*.*"},
}};
inline constexpr std::string_view kFilterText = "Text files (*.txt)|*.txt|All files (*.*)|*.*";

// The error boxes of settings that cannot be read.
inline constexpr std::string_view kErrorCaption = "Error";
inline constexpr std::string_view kAbortButton = "&Abort";
inline constexpr std::string_view kBadSampleCount = "Indicate an integer number of samples";
inline constexpr std::string_view kBadMaximum = "Cannot read the maximum surgery duration";
inline constexpr std::string_view kNoSaveMode = "Select how to save sample files";

}  // namespace frontend
