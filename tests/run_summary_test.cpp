/*
 * Checks that RunSummary turns a RunPlan and a RunOutcome into the one-sentence report of a run.
 * Each table case fills a plan and an outcome, then compares the result with its expected text.
 * The plan holds the directory, the save mode, the first few of three names and the stream
 * settings. The outcome holds the files, rows and empty files written, the last file, the stop,
 * cut-short and error flags, and the stream start. Expected writes this platform's spelling of the
 * folders into that text through PathText, so the same tables hold with either path separator. The
 * first test covers how the run ended, the three save modes, singular and plural counts and an
 * empty directory; the second covers how the random stream is named, up to the largest unsigned
 * values.
 */
#include "sampling/conversion/run_summary.h"

#include <gtest/gtest.h>

#include "sampling/platform/native_path.h"

namespace sampling {
namespace {

// The summary with {d} and {shared} standing for the folders as this platform writes
// them (with "\\" on Windows).
std::string Expected(std::string text) {
  // Matches the "/d" that every case except the empty-directory ones uses as plan.directory; the
  // shared folder is its Samples subfolder.
  const std::filesystem::path d = "/d";
  for (const auto& [mark, path] :
       {std::pair<std::string, std::filesystem::path>{"{d}", d}, {"{shared}", d / "Samples"}}) {
    // Only the first occurrence of each mark is replaced, so an expected text may hold each mark
    // at most once.
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), PathText(path));
  }
  return text;
}

TEST(RunSummaryTest, WhatWasWrittenAndWhere) {
  struct Case {
    const char* name;
    SaveMode saveMode;
    int selected;
    int filesWritten;
    const char* lastFile;
    bool stopped;
    bool cutShort;
    const char* error;
    const char* summary;
    const char* directory = "/d";  // empty: samplegen's paths as given
    // These defaults let most cases give only the first nine fields; the "one row" and empty-file
    // cases override them to reach "1 row", "0 rows" and the "got no row" clauses.
    std::int64_t rows = 7;
    int emptyFiles = 0;
  } cases[] = {
      {"nothing selected", SaveMode::kShared, 0, 0, "", false, false, "",
       "No file selected; no sample file written."},
      {"done here", SaveMode::kHere, 2, 2, "b.txt", false, false, "",
       "Done: 2 of 2 sample files written (7 rows) in {d}, from the run's stream at 12345."},
      {"done per instance", SaveMode::kPerInstance, 2, 2, "b.txt", false, false, "",
       "Done: 2 of 2 sample files written (7 rows) in the Samples_ folders of {d}, from the run's "
       "stream at 12345."},
      {"done shared", SaveMode::kShared, 2, 2, "b.txt", false, false, "",
       "Done: 2 of 2 sample files written (7 rows) in {shared}, from the run's stream at 12345."},
      {"cut short", SaveMode::kShared, 3, 2, "b.txt", true, true, "",
       "Stopped in b.txt (cut short); 2 of 3 sample files written (7 rows) in {shared}, from the "
       "run's stream at 12345."},
      {"between files", SaveMode::kShared, 3, 1, "a.txt", true, false, "",
       "Stopped after a.txt; 1 of 3 sample files written (7 rows) in {shared}, from the run's "
       "stream at 12345."},
      {"before the first file", SaveMode::kShared, 3, 0, "", true, false, "",
       "Stopped before a.txt; no sample file written."},
      {"error", SaveMode::kShared, 3, 1, "b.txt", false, false, "Cannot open",
       "Run ended by an error in b.txt; 1 of 3 sample files written (7 rows) in {shared}, from the "
       "run's stream at 12345."},
      {"one row", SaveMode::kHere, 1, 1, "a.txt", false, false, "",
       "Done: 1 of 1 sample file written (1 row) in {d}, from the run's stream at 12345.", "/d", 1},
      {"files without rows", SaveMode::kHere, 3, 3, "c.txt", false, false, "",
       "Done: 3 of 3 sample files written (1 row) in {d}, from the run's stream at 12345; 2 of "
       "them got no row.",
       "/d", 1, 2},
      {"the one file without rows", SaveMode::kHere, 1, 1, "a.txt", false, false, "",
       "Done: 1 of 1 sample file written (0 rows) in {d}, from the run's stream at 12345; it got "
       "no row.",
       "/d", 0, 1},
      {"samplegen's files, here", SaveMode::kHere, 2, 2, "b.txt", false, false, "",
       "Done: 2 of 2 sample files written (7 rows) in the folders of the instance files, from "
       "the run's stream at 12345.",
       ""},
      {"samplegen's files, per instance", SaveMode::kPerInstance, 2, 2, "b.txt", false, false, "",
       "Done: 2 of 2 sample files written (7 rows) in the Samples_ folders beside the instance "
       "files, from the run's stream at 12345.",
       ""},
      {"samplegen's files, shared", SaveMode::kShared, 2, 2, "b.txt", false, false, "",
       "Done: 2 of 2 sample files written (7 rows) in the Samples folders beside the instance "
       "files, from the run's stream at 12345.",
       ""},
      {"error in the first file", SaveMode::kShared, 3, 0, "a.txt", false, false, "Cannot open",
       "Run ended by an error in a.txt; 0 of 3 sample files written (7 rows) in {shared}."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunPlan plan;
    plan.directory = c.directory;
    plan.saveMode = c.saveMode;
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    // selected must stay within 0..3; with 0 the plan names no file, which is the "nothing
    // selected" case.
    plan.names.assign(names.begin(), names.begin() + c.selected);
    RunOutcome outcome;
    outcome.filesWritten = c.filesWritten;
    outcome.rowsWritten = c.rows;
    outcome.emptyFilesWritten = c.emptyFiles;
    // An empty lastFile with stopped set is the "before the first file" case, whose expected text
    // names a.txt, the first planned name.
    outcome.lastFile = c.lastFile;
    outcome.stopped = c.stopped;
    outcome.cutShort = c.cutShort;
    outcome.error = c.error;
    EXPECT_EQ(RunSummary(plan, outcome), Expected(c.summary));
  }
}

// Which stream and where it started, or its seed and replication: enough to make the
// files again.
TEST(RunSummaryTest, SaysWhichStreamMadeTheFiles) {
  struct Case {
    StreamKind stream;
    // The cases reach 4294967295 here and 18446744073709551615 for the seed, the largest values of
    // these types, so both must print as full unsigned numbers.
    std::uint32_t start;
    std::uint64_t seed;
    std::uint32_t replication;
    const char* summary;
  } cases[] = {
      {StreamKind::kRun, 12345, 0, 0,
       "Done: 1 of 1 sample file written (7 rows) in {d}, from "
       "the run's stream at 12345."},
      {StreamKind::kRun, 4294967295u, 0, 0,
       "Done: 1 of 1 sample file written (7 rows) in {d}, "
       "from the run's stream at 4294967295."},
      {StreamKind::kType, 1, 12345, 0,
       "Done: 1 of 1 sample file written (7 rows) in {d}, from "
       "the type stream with seed 12345."},
      {StreamKind::kType, 1, 18446744073709551615u, 3,
       "Done: 1 of 1 sample file written (7 rows) in {d}, from the type stream with seed "
       "18446744073709551615, replication 3."},
  };
  for (const Case& c : cases) {
    // The expected text serves as the trace label, since these cases carry no name.
    SCOPED_TRACE(c.summary);
    // Designated initializers must follow RunPlan's member order; members not named keep their
    // defaults.
    RunPlan plan{
        .directory = "/d",
        .names = {"a.txt"},
        .saveMode = SaveMode::kHere,
        .settings = {.Stream = c.stream, .TypeSeed = c.seed, .Replication = c.replication}};
    RunOutcome outcome;
    outcome.filesWritten = 1;
    outcome.rowsWritten = 7;
    outcome.lastFile = "a.txt";
    // Only the kRun cases show this start in the text; the kType cases set 1 and expect the seed
    // instead, with ", replication 3" added only when the replication is nonzero.
    outcome.streamStart = c.start;
    EXPECT_EQ(RunSummary(plan, outcome), Expected(c.summary));
  }
}

}  // namespace
}  // namespace sampling
