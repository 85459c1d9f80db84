/*
 * Turns an output plan into text for the user: one warning for each slow row a survey flagged, and
 * the dry-run report. Each job in the plan names its file by an index into both plan.surveys and
 * options.files. The dry run skips jobs whose survey failed or whose file is a sample file, and
 * sums rows, samples and byte bounds over the rest. It then ranks the rows that every survey kept
 * as slowest and lists at most five of them, each scaled by the sample count.
 */
#include "cli/plan_report.h"

#include <algorithm>
#include <system_error>

#include "sampling/platform/native_path.h"
#include "sampling/statistics/instance_description.h"

namespace cli {
namespace {

std::string Figure(double value) { return sampling::FormatFigure(value); }

// "1 row", "2 rows".
std::string Counted(std::int64_t count, const char* noun) {
  // Only a count of exactly 1 stays singular, so zero and negative counts take the plural:
  // Counted(0, "file") gives "0 files".
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// A candidate for the dry run's slowest list; row points into plan.surveys, so the plan must
// outlive any vector of these.
struct SlowRow {
  std::size_t file;
  const RowCost* row;
  double draws;  // for all of its samples
};

}  // namespace

std::vector<std::string> SlowRowWarnings(const CliOptions& options, const OutputPlan& plan) {
  std::vector<std::string> warnings;
  for (std::size_t i = 0; i < plan.surveys.size(); ++i) {
    for (const RowCost& row : plan.surveys[i].slowRows) {
      // A negative sample count is treated as zero, so such a row shows 0 draws in all; with 1.5
      // draws per sample and 1000 samples the total is 1500, which is then turned into a time at
      // the assumed draw rate.
      const double draws = row.drawsPerSample * std::max(0, options.settings.NumSamples);
      warnings.push_back(options.files[i] + ":" + std::to_string(row.lineNumber) +
                         ": warning: row " + row.name + " takes " + Figure(row.drawsPerSample) +
                         " draws per sample, " + Figure(draws) + " in all: about " +
                         DurationText(draws / kAssumedDrawsPerSecond));
    }
  }
  return warnings;
}

std::string ReplicationRefusal(double uniforms, std::uint64_t span, std::uint32_t replications) {
  return "samplegen: one replication expects to draw " + Figure(uniforms) +
         " uniforms, more than the " + std::to_string(span) + " of the stream that each of " +
         std::to_string(replications) +
         " replications has: use fewer replications or fewer samples, or --stream type; "
         "nothing written";
}

std::string DryRunText(const CliOptions& options, const OutputPlan& plan) {
  std::string text = "Dry run: nothing is written.\n";
  std::int64_t rows = 0;
  std::int64_t samples = 0;
  std::uint64_t bytes = 0;
  for (const OutputJob& job : plan.jobs) {
    const FileSurvey& survey = plan.surveys[job.file];
    const std::string& name = options.files[job.file];
    if (!survey.error.empty()) {
      text += name + ": " + survey.error + "\n";
      continue;
    }
    if (survey.sampleFile) {
      text += name + ": is a sample file, not an instance file: nothing written\n";
      continue;
    }
    const std::uint64_t jobBytes = JobBytes(options, plan, job);
    text += sampling::PathText(job.target) + ": " + Counted(survey.rows, "row") + ", " +
            Counted(survey.samples, "sample") + ", at most " +
            Counted(static_cast<std::int64_t>(jobBytes), "byte") + "\n";
    rows += survey.rows;
    samples += survey.samples;
    bytes += jobBytes;
  }
  // The jobs that were skipped above add nothing to the row, sample and byte totals, but the file
  // count still takes every job in plan.jobs.
  text += "In all: " + Counted(static_cast<std::int64_t>(plan.jobs.size()), "file") + ", " +
          Counted(rows, "row") + ", " + Counted(samples, "sample") + ", at most " +
          Counted(static_cast<std::int64_t>(bytes), "byte") + "\n";
  std::vector<SlowRow> slow;
  for (std::size_t i = 0; i < plan.surveys.size(); ++i) {
    for (const RowCost& row : plan.surveys[i].slowestRows) {
      slow.push_back({i, &row, row.drawsPerSample * std::max(0, options.settings.NumSamples)});
    }
  }
  const std::size_t shown = std::min<std::size_t>(slow.size(), 5);
  // partial_sort orders only the first shown entries, largest total first; the rest of slow stays
  // unordered and is never read.
  std::partial_sort(slow.begin(), slow.begin() + static_cast<std::ptrdiff_t>(shown), slow.end(),
                    [](const SlowRow& a, const SlowRow& b) { return a.draws > b.draws; });
  if (shown > 0) text += "Slowest rows by expected draws:\n";
  for (std::size_t k = 0; k < shown; ++k) {
    const SlowRow& s = slow[k];
    text += "  " + options.files[s.file] + ":" + std::to_string(s.row->lineNumber) + " " +
            s.row->name + ": " + Figure(s.row->drawsPerSample) + " draws per sample, " +
            Figure(s.draws) + " in all\n";
  }
  return text;
}

}  // namespace cli
