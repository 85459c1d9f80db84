// A fitted instance file reads as any other: through the description that --describe
// and both windows' preview use, and the conversion's row reader, every fitted row comes
// back with the same mu, sigma and shift, to the bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampling/fit/duration_fit.h"
#include "sampling/fit/fit_output.h"
#include "sampling/statistics/instance_description.h"
#include "test_files.h"

namespace sampling {
namespace {

TEST(FittedInstance, ReadsBackExactlyThroughThePreviewsPath) {
  // Three made-up types: skewed (shift fitted), flat (two-parameter), awkward digits.
  const std::vector<std::vector<double>> types = {
      {31.2, 35.0, 33.3, 48.9, 40.1, 36.6, 90.2, 44.4, 38.8, 52.5, 34.1, 61.0},
      {100.0, 101.5, 99.2, 100.7, 98.9, 100.1, 101.0, 99.6},
      {0.1, 0.2, 0.3, 0.7, 1.3, 0.15, 0.45, 2.9, 0.25, 0.33}};
  const std::vector<std::string> names = {
      "H\xfc"
      "fte",
      "Flat / OP 2", "Tiny"};
  std::vector<DurationFit> fits;
  std::string text = FittedInstanceHeader({.files = {"observed.csv"},
                                           .typeColumns = "type",
                                           .durationColumn = "duration",
                                           .typesRead = 3});
  for (std::size_t i = 0; i < types.size(); ++i) {
    std::vector<double> x = types[i];
    fits.push_back(FitDurations(x, FitMethod::kAuto));
    ASSERT_TRUE(fits.back().fitted);
    text += FittedInstanceRow(names[i], fits.back());
  }
  testing::TempDir dir;
  testing::WriteFile(dir.path() / "fitted.txt", text);
  for (const char separator : {'.', ','}) {
    const InstanceDescription description =
        DescribeInstanceFile(dir.path() / "fitted.txt", 1e300, separator);
    EXPECT_TRUE(description.messages.empty());
    ASSERT_EQ(description.rows.size(), fits.size());
    for (std::size_t i = 0; i < fits.size(); ++i) {
      const InstanceRow& row = description.rows[i].row;
      EXPECT_EQ(row.name, names[i]);
      EXPECT_EQ(row.mu, fits[i].mu);
      EXPECT_EQ(row.sigma, fits[i].sigma);
      EXPECT_EQ(row.shift, fits[i].shift);
    }
  }
}

}  // namespace
}  // namespace sampling
