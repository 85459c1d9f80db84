/*
 * Works out everything a run will write before anything is written. MakeOutputPlan surveys each
 * instance file to the depth asked and warns about operands that name one file. It then lays out
 * one job per file per replication, its folder taken from the save mode and its name from the
 * pattern, and keeps the first clash as the plan's error. Paths are compared only after Resolved,
 * so different spellings of one file match. CheckFreeSpace and ExpectedUniformsPerReplication read
 * the finished plan's jobs and surveys, and JobBytes picks the survey's bound for the chosen
 * format.
 */
#include "cli/output_plan.h"

#include <map>
#include <system_error>

#include "cli/output_names.h"
#include "sampling/conversion/save_mode.h"
#include "sampling/platform/native_path.h"

namespace cli {
namespace {

// A path as the file system resolves it, so that two spellings of one file compare equal.
std::filesystem::path Resolved(std::filesystem::path path) {
  // An empty path is the working folder (and some libraries throw on it).
  if (path.empty()) path = ".";
  std::error_code error;
  // Resolves the existing part of the path, links included, and keeps the rest as spelled.
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  // If that fails, the path is still made absolute and normal, so "./x/../b.txt" and "b.txt"
  // compare equal.
  if (error) resolved = std::filesystem::absolute(path, error).lexically_normal();
  return resolved;
}

// The nearest folder of path that exists, to ask its file system for free space.
std::filesystem::path ExistingFolder(std::filesystem::path folder) {
  if (folder.empty()) folder = ".";
  std::error_code error;
  folder = std::filesystem::absolute(folder, error);
  // Climbs to the nearest folder that exists; a root's parent is itself, so the loop ends there
  // even when no folder exists.
  while (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return folder;
}

}  // namespace

std::string NamePatternOf(const CliOptions& options) {
  if (!options.namePattern.empty()) return options.namePattern;
  // For example, --replications 3 with no --name gives Samples_{stem}_r{replication}{ext}, so
  // "a.txt" in replication 2 becomes "Samples_a_r2.txt".
  return std::string(options.replications > 1 ? kReplicationNamePattern : kDefaultNamePattern);
}

std::filesystem::path OutputBaseFor(const CliOptions& options, const std::string& name) {
  if (!options.outputDirectory.empty()) return sampling::PathFromText(options.outputDirectory);
  // For a bare name such as "a.txt" the parent is empty, which Resolved and ExistingFolder take as
  // the working folder.
  return sampling::PathFromText(name).parent_path();
}

bool QuickSurveyDoes(const CliOptions& options) {
  return options.quiet && !options.dryRun && options.replications == 1 &&
         options.format == OutputFormat::kSamples;
}

OutputPlan MakeOutputPlan(const CliOptions& options, SurveyDepth depth) {
  OutputPlan plan;
  const std::string pattern = NamePatternOf(options);
  const bool csv = options.format == OutputFormat::kCsv;
  std::vector<std::filesystem::path> instances;
  for (const std::string& name : options.files) {
    const std::filesystem::path path = sampling::PathFromText(name);
    instances.push_back(Resolved(path));
    // Expected draws are needed by the dry-run report and by the replication check when
    // replications share the run's stream.
    const SurveyNeeds needs{
        .rows = depth == SurveyDepth::kRows,
        .lines = depth == SurveyDepth::kLines,
        .draws = options.dryRun || (options.replications > 1 &&
                                    options.settings.Stream == sampling::StreamKind::kRun),
        .csvBytes = csv};
    plan.surveys.push_back(
        SurveyInstanceFile(path, sampling::PathText(path.filename()), options.settings, needs));
  }
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k) {
      if (instances[k] != instances[i]) continue;
      plan.sameFileWarnings.push_back(
          "samplegen: warning: " + options.files[k] + " and " + options.files[i] +
          " are the same file: it is converted once for each, drawing on from the stream, "
          "and its sample file is the one of the last");
      break;
    }
  }
  // Each output with the instance and replication it belongs to.
  std::map<std::filesystem::path, std::pair<std::size_t, std::uint32_t>> owners;
  // Jobs run replication by replication; with 2 files and 2 replications the order is (0,0),
  // (1,0), (0,1), (1,1).
  for (std::uint32_t r = 0; r < options.replications; ++r) {
    for (std::size_t i = 0; i < options.files.size(); ++i) {
      const std::string& name = options.files[i];
      const std::string bareName = sampling::PathText(sampling::PathFromText(name).filename());
      OutputJob job;
      job.file = i;
      job.replication = r;
      job.folder =
          sampling::OutputFolderFor(options.saveMode, OutputBaseFor(options, name), bareName);
      job.target = job.folder / sampling::PathFromText(
                                    ExpandNamePattern(pattern, bareName, options.seed, r, csv));
      const std::filesystem::path resolved = Resolved(job.target);
      for (std::size_t k = 0; k < instances.size(); ++k) {
        // A sample file given is refused, not read: writing over it is today's behaviour.
        if (instances[k] == resolved && !plan.surveys[k].sampleFile && plan.error.empty()) {
          plan.error = "the output " + sampling::PathText(job.target) +
                       " would replace the instance file " + options.files[k] + "; nothing written";
        }
      }
      // try_emplace keeps the first owner. The same instance in the same replication, given twice,
      // is not an error: it was warned about above, and the last write wins.
      const auto [owner, added] = owners.try_emplace(resolved, i, r);
      if (!added && plan.error.empty() &&
          (instances[owner->second.first] != instances[i] || owner->second.second != r)) {
        // Names the two replications when they differ, or else the two operands.
        const std::string which = owner->second.second != r
                                      ? "replications " + std::to_string(owner->second.second) +
                                            " and " + std::to_string(r)
                                      : options.files[owner->second.first] + " and " + name;
        plan.error = which + " would both write " + sampling::PathText(job.target) +
                     ": give --name a pattern that tells them apart ({name}, {stem}" +
                     (options.replications > 1 ? ", {replication}" : "") + "); nothing written";
      }
      plan.jobs.push_back(std::move(job));
    }
  }
  return plan;
}

std::uint64_t JobBytes(const CliOptions& options, const OutputPlan& plan, const OutputJob& job) {
  const FileSurvey& survey = plan.surveys[job.file];
  return options.format == OutputFormat::kCsv ? survey.csvBytes : survey.sampleBytes;
}

std::optional<std::string> CheckFreeSpace(const CliOptions& options, const OutputPlan& plan) {
  std::map<std::filesystem::path, std::uint64_t> needed;
  for (const OutputJob& job : plan.jobs)
    needed[ExistingFolder(job.folder)] += JobBytes(options, plan, job);
  for (const auto& [folder, bytes] : needed) {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    // A folder whose space cannot be read is skipped rather than refused.
    if (error) continue;  // unknown: the writes themselves will tell
    if (bytes > space.available) {
      return "the output needs up to " + std::to_string(bytes) + " bytes in " +
             sampling::PathText(folder) + ", whose file system has " +
             std::to_string(space.available) + " bytes free; nothing written";
    }
  }
  return std::nullopt;
}

double ExpectedUniformsPerReplication(const OutputPlan& plan) {
  double uniforms = 0.0;
  for (const OutputJob& job : plan.jobs) {
    // Every replication converts the same files, so replication 0 alone gives one replication's
    // total.
    if (job.replication == 0) uniforms += plan.surveys[job.file].expectedDraws * kUniformsPerDraw;
  }
  return uniforms;
}

std::uint64_t UniformsPerReplication(std::uint32_t replications) {
  // For R = 3 this is 4294967296 / 3, floored to 1431655765.
  return (std::uint64_t{1} << 32) / replications;
}

}  // namespace cli
