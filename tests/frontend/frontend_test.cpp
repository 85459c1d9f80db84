/*
 * Checks logic the window programs share: file masks and list order, the error box's title and
 * text, the gauge's percent, turning form inputs into a run plan, progress reports and
 * command-line parsing. Each test passes fixed cases through one function and compares whole
 * results. The progress tests give RunProgress a recording ProgressSink and drive it file by file:
 * FileStarted, then any Message and SamplesWritten calls, then FileDone. One of them writes
 * instance files to a temporary folder so the totals come from real rows.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/error_report.h"
#include "frontend/file_rules.h"
#include "frontend/gauge.h"
#include "frontend/run_progress.h"
#include "frontend/run_request.h"
#include "frontend/window_command_line.h"
#include "frontend/window_texts.h"
#include "sampling/platform/native_path.h"
#include "test_files.h"

namespace {

// A name matches when the whole of it fits one mask of the list, which is split at semicolons with
// spaces trimmed. Case is ignored beyond ASCII too, and "?" takes one character, a lone byte that
// is not UTF-8 counting as one. "*.*" also takes names without a dot, "a.txt.bak" fails "*.txt",
// and an empty mask matches nothing.
TEST(FileRules, MasksMatchAsOnWindows) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"a.txt", "*.txt", true},
      {"B.TXT", "*.txt", true},
      {"a.dat", "*.txt", false},
      {"a.txt.bak", "*.txt", false},
      {"a.dat", "*.*", true},
      {"Makefile", "*.*", true},
      {"a1.txt", "a?.txt", true},
      {"a.txt", "a?.txt", false},
      {"b.csv", "*.txt;*.csv", true},
      {"b.csv", "*.txt; *.csv ", true},
      {"b.dat", "*.txt;*.csv", false},
      {"samples_a.txt", "s*_a.txt", true},
      {"\xC3\x84rzte.TXT", "\xC3\xA4*.txt", true},  // Ä and ä
      {"\xD0\x9F.txt", "\xD0\xBF.txt", true},       // Cyrillic П and п
      {"a\xFF.txt", "a?.txt", true},                // a byte that is not UTF-8
      {"x.txt", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.mask);
    EXPECT_EQ(frontend::MatchesMask(c.name, c.mask), c.matches);
  }
}

// Names compare ignoring case first; only names equal apart from case fall back to an order that
// puts upper case first, and a name is never before itself. Digits compare as characters, so "a10"
// precedes "a9" because 1 sorts before 9.
TEST(FileRules, ListOrderIgnoresCaseThenKeepsOne) {
  struct Case {
    const char* a;
    const char* b;
    bool before;
  } cases[] = {
      {"A.txt", "b.txt", true},    {"b.txt", "A.txt", false}, {"B.txt", "b.txt", true},
      {"b.txt", "B.txt", false},   {"a.txt", "a.txt", false}, {"c.TXT", "D.txt", true},
      {"a10.txt", "a9.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " < " + c.b);
    EXPECT_EQ(frontend::ListedBefore(c.a, c.b), c.before);
  }
}

// A leading dot hides a name; a dot later in it does not.
TEST(FileRules, LeadingDotIsHidden) {
  EXPECT_TRUE(frontend::IsHiddenName(".samplegen-build-folder"));
  EXPECT_FALSE(frontend::IsHiddenName("a.txt"));
}

// The title is the file name up to its first dot, with its first character kept and the rest
// lowered: "PROJECT1.EXE" gives "Project1", and "samplegen" stays lower case. The last case
// expects backslashes to separate folders too.
TEST(ErrorReport, TitleFromTheProgramName) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"/opt/bin/SampleGenerator", "Samplegenerator"},
      {"/x/Sample.Gen.exe", "Sample"},
      {"samplegen", "samplegen"},
      {"/x/PROJECT1.EXE", "Project1"},
      {"C:\\Program Files\\SampleGenerator.exe", "Samplegenerator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(frontend::ApplicationTitle(std::filesystem::path(c.path)), c.title);
  }
}

// A period is added only after a final letter or digit; a closing parenthesis or existing
// punctuation leaves the text as it is, and empty text stays empty.
TEST(ErrorReport, DotAfterLettersAndDigits) {
  struct Case {
    const char* error;
    const char* text;
  } cases[] = {
      {"Disk full", "Disk full."},
      {"I/O error 5", "I/O error 5."},
      {"No such file (error 2)", "No such file (error 2)"},
      {"Failed.", "Failed."},
      {"Failed!", "Failed!"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(frontend::ReportText(c.error), c.text);
  }
}

// The percent is 100 times position over max, truncated, so 2 of 3 gives 66. Positions outside 0
// to max clamp to 0 or 100, and a max of 0 gives 0 for any position.
TEST(Gauge, PercentTruncatedAndClamped) {
  struct Case {
    long long max;
    long long position;
    int percent;
  } cases[] = {
      {3, 0, 0}, {3, 1, 33}, {3, 2, 66}, {3, 3, 100}, {3, 7, 100}, {3, -1, 0}, {0, 0, 0}, {0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + " of " + std::to_string(c.max));
    EXPECT_EQ(frontend::GaugePercent(0, c.max, c.position), c.percent);
  }
}

// The count must be a whole decimal of at least zero with nothing around it, so "10 " and "1.5"
// are refused. The maximum takes a decimal comma even with '.' as the separator. The count is
// checked before the maximum, so when both are bad the count's error wins. With an error the plan
// is empty; otherwise its save mode is the given index.
TEST(RunRequest, InputsIntoAPlanOrTheErrorBoxText) {
  struct Case {
    const char* samples;
    const char* maximum;
    int saveMode;
    std::string_view error;
    int numSamples;
    double maxDuration;
  } cases[] = {
      {"10", "1000", 2, {}, 10, 1000.0},
      {"0", "1000", 0, {}, 0, 1000.0},
      {"-3", "1000", 1, frontend::kBadSampleCount, 0, 0},  // a negative count is refused
      {"5", "1000,5", 2, {}, 5, 1000.5},
      {"5", "1000.5", 2, {}, 5, 1000.5},
      {"", "1000", 2, frontend::kBadSampleCount, 0, 0},
      {"ten", "1000", 2, frontend::kBadSampleCount, 0, 0},
      {"1.5", "1000", 2, frontend::kBadSampleCount, 0, 0},
      {"10 ", "1000", 2, frontend::kBadSampleCount, 0, 0},
      {"10", "", 2, frontend::kBadMaximum, 0, 0},
      {"10", "abc", 2, frontend::kBadMaximum, 0, 0},
      {"x", "abc", 2, frontend::kBadSampleCount, 0, 0},
      {"10", "1000", -1, frontend::kNoSaveMode, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.samples) + " / " + c.maximum);
    const frontend::RunRequest request =
        frontend::ReadRunRequest({c.samples, c.maximum, c.saveMode, '.', "dir", {"a.txt"}});
    EXPECT_EQ(request.error, c.error);
    ASSERT_EQ(request.plan.has_value(), c.error.empty());
    if (!request.plan) continue;
    EXPECT_EQ(request.plan->settings.NumSamples, c.numSamples);
    EXPECT_EQ(request.plan->settings.MaxDuration, c.maxDuration);
    EXPECT_EQ(static_cast<int>(request.plan->saveMode), c.saveMode);
    EXPECT_EQ(request.plan->names, std::vector<std::string>{"a.txt"});
  }
}

// The check box "One stream per surgery type" chooses the stream of the run and,
// ticked, the type stream's seed; off, the run keeps the run's stream as before.
TEST(RunRequest, StreamPerTypeBoxChoosesTheStream) {
  struct Case {
    bool ticked;
    sampling::StreamKind stream;
  } cases[] = {{false, sampling::StreamKind::kRun}, {true, sampling::StreamKind::kType}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticked);
    frontend::RunInputs inputs{"10", "1000", 2, '.', "dir", {"a.txt"}};
    inputs.streamPerType = c.ticked;
    const frontend::RunRequest request = frontend::ReadRunRequest(inputs);
    ASSERT_TRUE(request.plan.has_value());
    EXPECT_EQ(request.plan->settings.Stream, c.stream);
    // The type seed is 12345 whether or not the box is ticked.
    EXPECT_EQ(request.plan->settings.TypeSeed, 12345u);
  }
}

// The run's stream coming round is said once in the memo, however often it is told.
TEST(RunProgress, StreamComingRoundSaidOnce) {
  // A sink that keeps lines, drops work steps and never asks to stop.
  struct Recorder : frontend::ProgressSink {
    std::vector<std::string> lines;
    void Line(const std::string& text) override { lines.push_back(text); }
    void Work(long long) override {}
    bool StopRequested() override { return false; }
  } sink;
  sampling::RunPlan plan;
  plan.names = {"missing.txt"};
  frontend::RunProgress progress(plan, sink);
  progress.FileStarted(0, "missing.txt");
  progress.StreamCameRound();
  progress.StreamCameRound();
  // Two calls give one line, and no "missing.txt:" heading precedes it, so the note is not filed
  // under the current file.
  EXPECT_EQ(sink.lines,
            std::vector<std::string>{
                "the random stream has come round to where it started: later samples repeat "
                "earlier ones (tick \"One stream per surgery type\")"});
}

// Both window programs read their command line alike; "dir" and "dir2" are folders,
// Files() the files, anything else names nothing.
TEST(WindowCommandLine, AnswersAndErrors) {
  // "--version" answers with the name and version wherever it stands, even after a missing path. A
  // bare file name counts as the current folder, so it differs from dir. The first missing path is
  // the one named, and "--" ends the options, so a later "--help" is taken as a path.
  struct Case {
    std::vector<std::string> arguments;
    std::string folder, output, error;
  } cases[] = {
      {{"C:\\x\\SampleGenerator.exe"}, "", "", ""},
      {{"/x/SampleGenerator", "dir"}, "dir", "", ""},
      {{"SampleGenerator", "--version"}, "", "SampleGenerator 1.2.3\n", ""},
      {{"SampleGenerator", "missing", "--version"}, "", "SampleGenerator 1.2.3\n", ""},
      {{"SampleGenerator", "-x", "dir"},
       "",
       "",
       "SampleGenerator: unknown option \"-x\" (see SampleGenerator --help)"},
      {{"SampleGenerator", "dir", "dir2"},
       "",
       "",
       "SampleGenerator: more than one folder given (see SampleGenerator --help)"},
      {{"SampleGenerator", "dir/a.txt", "dir"},
       "",
       "",
       "SampleGenerator: a folder and files given: name one folder, or files of one folder "
       "(see SampleGenerator --help)"},
      {{"SampleGenerator", "dir/a.txt", "other/c.txt"},
       "",
       "",
       "SampleGenerator: \"dir/a.txt\" and \"other/c.txt\" are in different folders: name "
       "files of one folder (see SampleGenerator --help)"},
      {{"SampleGenerator", "a.txt", "dir/b.dat"},
       "",
       "",
       "SampleGenerator: \"a.txt\" and \"dir/b.dat\" are in different folders: name files of "
       "one folder (see SampleGenerator --help)"},
      {{"SampleGenerator", "dir/.h.txt"},
       "",
       "",
       "SampleGenerator: \"dir/.h.txt\" is a hidden file, which the file list does not show"},
      {{"SampleGenerator", "missing"},
       "",
       "",
       "SampleGenerator: \"missing\" is neither a file nor a folder"},
      {{"SampleGenerator", "dir/a.txt", "missing"},
       "",
       "",
       "SampleGenerator: \"missing\" is neither a file nor a folder"},
      {{"SampleGenerator", "--", "--help"},
       "",
       "",
       "SampleGenerator: \"--help\" is neither a file nor a folder"},
  };
  // The parser classifies each argument through this function by its exact text, so "./dir/c.TXT"
  // is a file only when written that way.
  const auto kindOf = [](const std::string& path) {
    if (path == "dir" || path == "dir2") return frontend::PathKind::kFolder;
    for (const char* file :
         {"dir/a.txt", "dir/b.dat", "./dir/c.TXT", "dir/.h.txt", "a.txt", "other/c.txt"}) {
      if (path == file) return frontend::PathKind::kFile;
    }
    return frontend::PathKind::kMissing;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const frontend::WindowCommandLine parsed =
        frontend::ParseWindowCommandLine(c.arguments, kindOf, "1.2.3", {});
    EXPECT_EQ(parsed.folder, c.folder);
    // No case here both names files and succeeds, so the file list is empty in all of them.
    EXPECT_TRUE(parsed.files.empty());
    EXPECT_EQ(parsed.output, c.output);
    EXPECT_EQ(parsed.error, c.error);
  }
  const frontend::WindowCommandLine help = frontend::ParseWindowCommandLine(
      {"SampleGenerator", "-h"}, [](const std::string&) { return frontend::PathKind::kFolder; },
      "1", "A note.");
  // "-h" prints the usage line first; the note given as the last argument follows on its own line,
  // before the text about the companion program.
  EXPECT_EQ(help.output.rfind("Usage: SampleGenerator [FOLDER | FILE...]\n", 0), 0u);
  EXPECT_NE(help.output.find("\nA note.\nThe command-line companion"), std::string::npos);
}

// Files of one folder open that folder with them selected, under the first filter that
// lists them all.
TEST(WindowCommandLine, FilesOfOneFolder) {
  // The folder is the files' common parent after "./" and "/./" are dropped, and a bare name gives
  // ".". Names keep their order and case. The filter is the first whose mask fits every name:
  // c.TXT still fits filter 0 alongside a.txt, while b.dat moves the choice to 1, the "*.*" the
  // loop checks.
  struct Case {
    std::vector<std::string> files;
    std::string folder;
    std::vector<std::string> names;
    std::size_t filter;
  } cases[] = {
      {{"dir/a.txt"}, "dir", {"a.txt"}, 0},
      {{"dir/a.txt", "./dir/c.TXT"}, "dir", {"a.txt", "c.TXT"}, 0},
      {{"dir/b.dat", "dir/a.txt"}, "dir", {"b.dat", "a.txt"}, 1},
      {{"/x/dir/./a.txt", "/x/dir/b.txt"}, "/x/dir", {"a.txt", "b.txt"}, 0},
      {{"a.txt"}, ".", {"a.txt"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.back());
    std::vector<std::string> arguments{"SampleGenerator"};
    arguments.insert(arguments.end(), c.files.begin(), c.files.end());
    const frontend::WindowCommandLine parsed = frontend::ParseWindowCommandLine(
        arguments, [](const std::string&) { return frontend::PathKind::kFile; }, "1", {});
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(sampling::PathFromText(parsed.folder), std::filesystem::path(c.folder));
    EXPECT_EQ(parsed.files, c.names);
    EXPECT_EQ(parsed.filter, c.filter);
    EXPECT_EQ(frontend::kFileFilters[1].mask, "*.*");
  }
}

// A run's progress as both windows show it: each file's messages after its name, in
// display text; the gauge by sample values (rows x N per file; a file without any counts
// one), reaching the whole only when the last file is done.
TEST(RunProgress, NamesFilesAndCountsValues) {
  struct Recorder : frontend::ProgressSink {
    std::vector<std::string> lines;
    std::vector<long long> steps;
    void Line(const std::string& text) override { lines.push_back(text); }
    void Work(long long step) override { steps.push_back(step); }
    bool StopRequested() override { return false; }
  } sink;
  sampling::testing::TempDir dir;
  sampling::testing::WriteFile(dir.path() / "a.txt",
                               sampling::testing::InstanceText({"r1\t3\t0.4\t5", "r2\t3\t0.4\t5"}));
  // The row "short" adds no values: b.txt counts three rows times ten samples.
  sampling::testing::WriteFile(
      dir.path() / "b.txt", sampling::testing::InstanceText(
                                {"s1\t3\t0.4\t5", "short\t1", "s2\t3\t0.4\t5", "s3\t3\t0.4\t5"}));
  sampling::RunPlan plan;
  plan.directory = dir.path();
  plan.names = {"a.txt", "b.txt", "missing.txt"};
  plan.settings.NumSamples = 10;
  // The constructor counts rows from the files on disk, so they are written before it runs; a file
  // that cannot be read still counts one value.
  frontend::RunProgress progress(plan, sink);  // 20 + 30 + 1 values
  progress.FileStarted(0, "a.txt");
  progress.SamplesWritten(10);
  // FileDone credits the file's remaining values: a.txt had reached 10 of its 20, so done brings
  // 20 of 51, which is 392.
  progress.FileDone(0, {});
  progress.FileStarted(1, "b.txt");
  progress.Message(
      "cannot interpret line: H\xFC"
      "ft");
  progress.Message("second");
  // Thirty more values would make 50 of 51 and the file's end, so the step holds at 49 of 51,
  // 960.8 truncated to 960, until FileDone.
  progress.SamplesWritten(30);
  progress.FileDone(1, {});
  progress.FileStarted(2, "missing.txt");
  progress.FileDone(2, {});
  // A file's name heads its messages once, and only for a file that has any. The byte that is not
  // UTF-8 reaches the sink rewritten.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"b.txt:",
                                                  "cannot interpret line: H\xC3\xBC"
                                                  "ft",
                                                  "second"}));
  // 10/51, 20/51, 49/51 (the file's last value waits for its end), 50/51, all.
  EXPECT_EQ(sink.steps, (std::vector<long long>{196, 392, 960, 980, 1000}));
}

}  // namespace
