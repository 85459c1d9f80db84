// The preview both windows draw: its texts, the first row, the scan and its notes.
#include "frontend/preview_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/platform/native_path.h"
#include "sampling/statistics/instance_description.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using sampling::testing::InstanceText;
using sampling::testing::TempDir;
using sampling::testing::WriteFile;

// A model of directory / name under maximum, as a window opens it.
struct ModelUnderTest {
  ModelUnderTest(const fs::path& directory, const std::string& name, double maximum)
      : model({directory, name, maximum, sampling::SaveMode::kHere},
              sampling::DescribeInstanceFile(directory / name, maximum, '.'), [this] { ++wakes; }) {
  }
  // Waits until the scan of the shown row has been taken; false after a minute.
  bool TakeScan() {
    for (int i = 0; i < 60000; ++i) {
      if (wakes > 0 && model.TakeScan()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::atomic<int> wakes = 0;
  frontend::PreviewModel model;
};

// A row whose durations are 10 + a lognormal of median e^4 (64.6 minutes in all).
constexpr const char* kRow = "r\t4\t0.5\t10";

TEST(PreviewModel, TextsAndTheFirstRow) {
  TempDir dir;
  std::vector<std::string> rows = {"cannot\t1", "good\t4\t0.5\t10"};
  for (int i = 0; i < 8; ++i) rows.push_back("t\tx\t1\t1");
  WriteFile(dir.path() / "a.txt", InstanceText(rows));
  ModelUnderTest t(dir.path(), "a.txt", 120);
  EXPECT_EQ(t.model.Title(), "Preview - a.txt");
  EXPECT_EQ(t.model.Heading(), "a.txt in " + sampling::PathText(dir.path()) +
                                   "\nDurations in minutes, below the maximum of 120 minutes.");
  std::string messages;
  // Each tab as the memo shows it: the spaces to the next stop of eight characters.
  for (int i = 0; i < 6; ++i) messages += "cannot interpret line: t        x       1       1\n";
  EXPECT_EQ(t.model.Messages(), messages + "... and 2 more");
  ASSERT_EQ(t.model.Description().rows.size(), 1u);
  EXPECT_EQ(t.model.FirstRow(), 0);
  EXPECT_EQ(t.model.Cells(0)[0], "good");
  EXPECT_EQ(t.model.SamplePath(), dir.path() / "Samples_a.txt");
  // No sample file yet.
  t.model.ShowRow(0);
  EXPECT_FALSE(t.model.Scanning());
  EXPECT_EQ(t.model.Note(),
            "No sample file at " + sampling::PathText(dir.path() / "Samples_a.txt") + ".");
}

TEST(PreviewModel, AFileWithoutRows) {
  TempDir dir;
  WriteFile(dir.path() / "empty.txt", InstanceText({}));
  ModelUnderTest t(dir.path(), "empty.txt", 1000);
  EXPECT_EQ(t.model.FirstRow(), -1);
  EXPECT_EQ(t.model.Note(), "This file has no rows to show.");
  EXPECT_EQ(t.model.Messages(), "");
}

// The samples written under a maximum of 1000, previewed under 1000 and under 30.
TEST(PreviewModel, ScanOnItsThreadAndTheMaximumNotes) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt", InstanceText({kRow}));
  sampling::RandomStream stream;
  struct Quiet : sampling::ConversionObserver {
    void Message(const std::string&) override {}
  } quiet;
  sampling::ProcessInstanceFile(dir.path(), "a.txt", dir.path(),
                                sampling::RunSettings{.NumSamples = 50, .MaxDuration = 1000},
                                stream, quiet);
  for (const double maximum : {1000.0, 30.0}) {
    SCOPED_TRACE(maximum);
    ModelUnderTest t(dir.path(), "a.txt", maximum);
    t.model.ShowRow(t.model.FirstRow());
    EXPECT_TRUE(t.model.Scanning());
    EXPECT_EQ(t.model.Note(), "Reading Samples_a.txt ...");
    ASSERT_TRUE(t.TakeScan());
    EXPECT_FALSE(t.model.Scanning());
    EXPECT_EQ(t.model.Samples().size(), 50u);
    EXPECT_EQ(t.model.SamplesCaption(), "50 samples from Samples_a.txt");
    if (maximum == 1000.0) {
      EXPECT_EQ(t.model.Note(), "");
    } else {
      EXPECT_NE(t.model.Note().find(" of them are not below this maximum"), std::string::npos)
          << t.model.Note();
    }
  }
}

TEST(PreviewModel, SamplesThatDoNotFitTheMaximum) {
  TempDir dir;
  WriteFile(dir.path() / "a.txt", InstanceText({kRow}));
  const sampling::KeptDistribution kept =
      sampling::DescribeInstanceFile(dir.path() / "a.txt", 1000, '.').rows.at(0).kept;
  // The largest of n samples lies below the 0.001^(1/n) quantile with chance 0.001:
  // for n = 100 that is the 0.9333 quantile, 10 + e^(4 + 0.5 * 1.501) = 125.6 minutes;
  // for n = 1 the 0.001 quantile, 10 + e^(4 - 0.5 * 3.090) = 21.6 minutes.
  struct Case {
    std::vector<double> samples;
    std::string note;
  } cases[] = {
      {{}, ""},
      {{1000.0}, "1 of them are not below this maximum: they were written under another one."},
      {{50.0, 1200.0, 1000.5},
       "2 of them are not below this maximum: they were written under another one."},
      {std::vector<double>(100, 40.0),
       "Their largest, 40, lies lower than the largest of as many samples under this maximum "
       "does 999 times in 1000: they were written under a lower maximum."},
      {std::vector<double>(100, 124.0),
       "Their largest, 124, lies lower than the largest of as many samples under this maximum "
       "does 999 times in 1000: they were written under a lower maximum."},
      {std::vector<double>(100, 127.0), ""},
      {{22.0}, ""},
      {{21.0},
       "Their largest, 21, lies lower than the largest of as many samples under this maximum "
       "does 999 times in 1000: they were written under a lower maximum."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples.size());
    EXPECT_EQ(frontend::MaximumMismatch(c.samples, kept, 1000), c.note);
  }
}

}  // namespace
