#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/run_survey.h"

namespace cli {

// One file samplegen writes: options.files[file] in a replication.
struct OutputJob {
  std::size_t file = 0;
  std::uint32_t replication = 0;
  std::filesystem::path folder;  // the sample file's folder, as RunBatch makes it
  std::filesystem::path target;  // the sample file (or CSV) written
};

// Everything a run will write, known before anything is written.
struct OutputPlan {
  std::vector<OutputJob> jobs;                // replication by replication, files in order
  std::vector<FileSurvey> surveys;            // per options.files entry
  std::vector<std::string> sameFileWarnings;  // operands that name one file
  std::string error;                          // a plan that must not run; empty when none
};

// The name pattern in effect: --name, or the default for the replications.
std::string NamePatternOf(const CliOptions& options);

// The folder the save mode applies in for instance name (text as typed): -o's, or the
// instance's own.
std::filesystem::path OutputBaseFor(const CliOptions& options, const std::string& name);

// How far a survey reads each instance file: its rows as the conversion reads them;
// only its lines, counting those of four fields; or only its header, the rows bounded
// by the file's size. The last two are for a run that needs nothing of the surveys but
// a bound on the bytes (QuickSurveyDoes), the first bound the loosest.
enum class SurveyDepth { kRows, kLines, kSize };

// Lays out the jobs, surveys each instance file to depth and refuses a plan in which two
// different outputs are one file or an output is an instance given.
OutputPlan MakeOutputPlan(const CliOptions& options, SurveyDepth depth = SurveyDepth::kRows);

// Whether a run needs nothing of the surveys but a bound on the bytes.
bool QuickSurveyDoes(const CliOptions& options);

// The error text when the outputs need more bytes than the file systems of their folders
// have free; nothing when they fit.
std::optional<std::string> CheckFreeSpace(const CliOptions& options, const OutputPlan& plan);

// The bytes at most of a job's output.
std::uint64_t JobBytes(const CliOptions& options, const OutputPlan& plan, const OutputJob& job);

// Uniforms one replication takes on average from the run's stream.
double ExpectedUniformsPerReplication(const OutputPlan& plan);

// The uniforms of the run's stream that each of replications has: floor(2^32 / R).
std::uint64_t UniformsPerReplication(std::uint32_t replications);

}  // namespace cli
