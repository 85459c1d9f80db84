// The preview's plot frame as both windows paint it.
#include "frontend/plot_frame.h"

#include <gtest/gtest.h>

#include "sampling/statistics/instance_description.h"
#include "test_files.h"

namespace {

using frontend::LegendEntry;

// Writes the single row into a temporary instance file, describes it under the given maximum with
// '.' as the decimal separator, and returns the kept distribution of its first row.
sampling::KeptDistribution Kept(const char* row, double maximum) {
  sampling::testing::TempDir dir;
  sampling::testing::WriteFile(dir.path() / "a.txt", sampling::testing::InstanceText({row}));
  return sampling::DescribeInstanceFile(dir.path() / "a.txt", maximum, '.').rows.at(0).kept;
}

// Minutes and densities to pixels inside the margins, the density axis 1.1 times the
// highest data point.
TEST(PlotFrame, MarginsHeadroomAndMapping) {
  // Plot area 476 - 58 - 18 = 400 pixels wide over 200 minutes, so 2 pixels a minute; 230 - 30 =
  // 200 pixels high over 0.022. X(200) is 100 minutes in, 58 + 200; Y(0.011) is half the axis, 230
  // - 100 = 130.
  const frontend::PlotFrame frame(476, 270, {100.0, 300.0}, 0.02);
  EXPECT_EQ(frame.Left(), 58);
  EXPECT_EQ(frame.Top(), 30);
  EXPECT_EQ(frame.Right(), 476 - 18);
  EXPECT_EQ(frame.Bottom(), 270 - 40);
  EXPECT_DOUBLE_EQ(frame.TopDensity(), 0.022);
  EXPECT_DOUBLE_EQ(frame.X(100.0), 58);
  EXPECT_DOUBLE_EQ(frame.X(200.0), 58 + 200);
  EXPECT_DOUBLE_EQ(frame.Y(0.0), 230);
  EXPECT_DOUBLE_EQ(frame.Y(0.011), 130);
  // About 8 ticks over 200 minutes: 25 apart is no step of 1, 2 or 5 times ten, 20 is.
  EXPECT_EQ(frame.MinuteTicks(),
            (std::vector<double>{100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300}));
  // At 144 DPI the margins grow with the text.
  const frontend::PlotFrame large(714, 405, {100.0, 300.0}, 0.0, 144);
  // 1.5 times the margins of the first frame: 58 becomes 87, 40 becomes 60.
  EXPECT_EQ(large.Left(), 87);
  EXPECT_EQ(large.Bottom(), 405 - 60);
  EXPECT_EQ(large.TopDensity(), 1.0);  // no data: a unit axis
}

TEST(PlotFrame, TextsAndLegend) {
  // The expected texts match six significant digits, switching to an exponent beyond them.
  EXPECT_EQ(frontend::TickText(0.0125), "0.0125");
  EXPECT_EQ(frontend::TickText(1000.0), "1000");
  EXPECT_EQ(frontend::TickText(1234567.0), "1.23457e+06");
  // Durations are 10 plus a lognormal, kept below 1000, plotted here over 0 to 200 minutes.
  const sampling::KeptDistribution kept = Kept("r\t4\t0.5\t10", 1000);
  struct Case {
    double maximum;
    frontend::PlotRange range;
    std::string caption;
    std::vector<std::string> labels;
  } cases[] = {
      {120, {0, 200}, "", {"maximum 120", "model density"}},
      {1000, {0, 200}, "", {"maximum 1000, beyond the plot", "model density"}},
      {120,
       {0, 200},
       "50 samples from Samples_a.txt",
       {"maximum 120", "50 samples from Samples_a.txt", "model density"}},
  };
  // A maximum of 1000 lies past the range's end of 200 and is marked as beyond the plot; a
  // non-empty caption adds its own entry between the maximum and the model density.
  for (const Case& c : cases) {
    std::vector<std::string> labels;
    for (const LegendEntry& entry : frontend::Legend(kept, c.maximum, c.range, c.caption)) {
      labels.push_back(entry.label);
    }
    EXPECT_EQ(labels, c.labels);
  }
  // Sigma 0 makes every draw 10 + e^3, so the last entry names that single value instead of a
  // density.
  const sampling::KeptDistribution point = Kept("p\t3\t0\t10", 1000);
  EXPECT_EQ(frontend::Legend(point, 1000, {0, 100}, "").back().label,
            "every kept draw is " + frontend::TickText(point.Median()));
  // Each duration exceeds the shift of 10, so none can fall below a maximum of 5.
  const sampling::KeptDistribution refused = Kept("r\t4\t0.5\t10", 5);
  ASSERT_FALSE(refused.Sampleable());
  EXPECT_EQ(frontend::CannotBeSampledText(refused, 5)
                .rfind("This row cannot be sampled below the maximum of 5 minutes:\na draw is kept "
                       "with chance ",
                       0),
            0u);
}

}  // namespace
