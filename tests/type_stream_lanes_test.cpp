// The type stream's words and fast path on every vector target this machine has, each
// against the same step one sample at a time: the same words as Random123's Philox, the
// same samples and the same undecided ones as the scalar fast path, and whole rows with
// the same values as TypeStreamSample one word at a time.
#include "type_stream_lanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "precise_type_sample.h"
#include "sampling/type_stream/type_stream.h"
#include "sampling/vectors/lane_targets.h"
#include "type_stream_test_rows.h"

namespace sampling {
namespace {

// Runs the test body once per target, and goes back to the best one after.
class TypeStreamLanesTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { UseLaneTarget(GetParam()); }
  void TearDown() override { UseLaneTarget(""); }
};

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// NaN (undecided, no hint) in any of its forms, or the double's bits.
bool SameSample(double a, double b) { return (a != a && b != b) || Bits(a) == Bits(b); }

TEST_P(TypeStreamLanesTest, WordsAsOneAtATime) {
  EXPECT_EQ(CurrentLaneTarget(), GetParam());
  struct Span {
    std::uint64_t first;
    std::int32_t count;
  };
  // Odd and even starts, partial vectors, a block and more, counters near 2^31, and pair
  // numbers that pass 2^32 (the counter word takes them modulo 2^32).
  const Span spans[] = {{0, 1},          {1, 1},           {0, 2},           {1, 2},
                        {3, 17},         {0, 1024},        {1023, 1025},     {4096, 33},
                        {5, 1000},       {2147483600, 47}, {4294967200, 96}, {8589934583, 29},
                        {8589934592, 40}};
  for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{12345}, ~std::uint64_t{0}}) {
    for (const std::uint32_t replication : {0u, 7u, 0xFFFFFFFFu}) {
      for (const std::uint64_t key :
           {std::uint64_t{0}, std::uint64_t{0x0123456789ABCDEF}, ~std::uint64_t{0}}) {
        for (const Span& span : spans) {
          std::vector<std::uint64_t> words(static_cast<std::size_t>(span.count));
          TypeStreamWords(seed, replication, key, span.first, span.count, words.data());
          for (std::int32_t k = 0; k < span.count; ++k) {
            ASSERT_EQ(
                words[static_cast<std::size_t>(k)],
                TypeStreamWord(seed, replication, key, span.first + static_cast<std::uint64_t>(k)))
                << "seed " << seed << " replication " << replication << " key " << key << " sample "
                << span.first + static_cast<std::uint64_t>(k);
          }
        }
      }
    }
  }
}

// The rows of the numerics tests and a few that take the lanes' rarer branches: the
// upper tail's 1 - F tiny (above and below 2^-900) or zero, exp(x) below every double's
// spacing, x below 2^-400, a huge sigma.
std::vector<TestRow> LaneRows() {
  std::vector<TestRow> rows = TestRows();
  const std::vector<TestRow> more = {
      {0.0, 0.15, 0.0, 90.0},     {0.0, 0.12, 0.0, 90.0},     {0.0, 1e-3, 0.0, 100.0},
      {-700.0, 1.0, 0.0, 100.0},  {-660.0, 5.0, 1e-300, 1.0}, {-700.0, 40.0, 0.0, 1e-250},
      {2.0, 300.0, 0.0, 100.0},   {2.0, 1e100, 0.0, 100.0},   {-3.0, 2.5, -50.0, -49.999},
      {4.6, 0.2, -1e-320, 200.0}, {0.0, 0.1257, 0.0, 90.0},   {1e-150, 1e-160, 0.0, 100.0},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// The lanes' samples and hints of words[0 .. count) against the scalar fast path's.
void ExpectAsOneAtATime(const TestRow& row, const TypeStreamRow& prepared,
                        const std::vector<std::uint64_t>& words, std::int32_t count) {
  std::vector<double> sample(words.size()), zHint(words.size());
  TypeStreamSamplesFast(prepared, words.data(), count, sample.data(), zHint.data());
  for (std::int32_t k = 0; k < count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    double one = kNoHint;
    double oneHint = kNoHint;
    if (!TypeStreamSampleFastOne(prepared, words[i], one, oneHint)) one = kNoHint;
    ASSERT_TRUE(SameSample(sample[i], one))
        << Describe(row) << " word " << words[i] << ": " << sample[i] << " against " << one;
    ASSERT_TRUE(SameSample(zHint[i], oneHint)) << Describe(row) << " word " << words[i];
  }
}

// The fast rows of LaneRows.
std::vector<std::pair<TestRow, TypeStreamRow>> FastLaneRows() {
  std::vector<std::pair<TestRow, TypeStreamRow>> rows;
  for (const TestRow& row : LaneRows()) {
    TypeStreamRow prepared;
    if (PrepareTypeStreamRow(row.mu, row.sigma, row.shift, row.maximum, prepared) ==
            TypeRowVerdict::kSampleable &&
        prepared.fast && prepared.sigma != 0.0) {
      rows.emplace_back(row, prepared);
    }
  }
  return rows;
}

TEST_P(TypeStreamLanesTest, FastPathAsOneAtATime) {
  for (const auto& [row, prepared] : FastLaneRows()) {
    const std::vector<std::uint64_t> words = TestWords(row, 301);
    // The whole, then a start alone, so that the last partial vector is met too.
    for (const std::int32_t count : {static_cast<std::int32_t>(words.size()), 1, 5}) {
      ExpectAsOneAtATime(row, prepared, words, count);
    }
  }
}

// Runs of words whose targets all lie in the tails (u near 0 or 1, where the start takes
// its other form), alone and among others, over more than one chunk of samples.
TEST_P(TypeStreamLanesTest, TailsAsOneAtATime) {
  for (const auto& [row, prepared] : FastLaneRows()) {
    std::vector<std::uint64_t> words = TestWords(row, 700);
    for (std::size_t i = 0; i < words.size(); ++i) {
      // Slots 0 .. 299 all in the tails, then every third.
      if (i < 300 || i % 3 == 0) {
        words[i] = i % 2 == 0 ? words[i] >> 7 : words[i] | (std::uint64_t{0x1FF} << 55);
      }
    }
    for (const std::int32_t count : {700, 263, 3}) ExpectAsOneAtATime(row, prepared, words, count);
  }
}

TEST_P(TypeStreamLanesTest, RowsAsOneWordAtATime) {
  const std::uint64_t key = 0xFEDCBA9876543210u;
  for (const TestRow& row : LaneRows()) {
    TypeStreamRow prepared;
    if (PrepareTypeStreamRow(row.mu, row.sigma, row.shift, row.maximum, prepared) !=
        TypeRowVerdict::kSampleable) {
      continue;
    }
    for (const std::uint64_t first : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4097}}) {
      const std::int32_t count = 130;
      std::vector<double> values(count);
      DrawTypeStreamSamples(prepared, 99, 2, key, first, count, values.data());
      for (std::int32_t k = 0; k < count; ++k) {
        const std::uint64_t index = first + static_cast<std::uint64_t>(k);
        const double one = TypeStreamSample(prepared, TypeStreamWord(99, 2, key, index));
        ASSERT_EQ(Bits(values[static_cast<std::size_t>(k)]), Bits(one))
            << Describe(row) << " sample " << index;
      }
    }
  }
}

// The rows' deviations t = (ln c - mu) / s in lanes, as one row at a time gives them: every
// row in the fast figures' range, and two whose t is past 2^60 (surely positive, and of
// a sign the error of ln c leaves open); all at once and in short runs, for the last
// partial vector.
TEST_P(TypeStreamLanesTest, RowDeviationsAsOneAtATime) {
  std::vector<TestRow> table = LaneRows();
  table.push_back({3.0, 1e-300, 10.0, 1000.0});
  table.push_back({1e-25, 1e-300, 999.0, 1000.0});
  std::vector<double> cHigh, cLow, mu, sigma;
  for (const TestRow& row : table) {
    TypeStreamRow prepared;
    PrepareTypeStreamRow(row.mu, row.sigma, row.shift, row.maximum, prepared);
    if (prepared.cHigh >= 0x1p-900 && prepared.sigma >= 0x1p-1000 && prepared.sigma <= 0x1p900 &&
        prepared.mu >= -0x1p900 && prepared.mu <= 0x1p900) {
      cHigh.push_back(prepared.cHigh);
      cLow.push_back(prepared.cLow);
      mu.push_back(prepared.mu);
      sigma.push_back(prepared.sigma);
    }
  }
  const auto n = static_cast<std::int32_t>(cHigh.size());
  for (const std::int32_t run : {n, 1, 3, 7}) {
    for (std::int32_t at = 0; at < n; at += run) {
      const std::int32_t count = n - at < run ? n - at : run;
      std::vector<double> tHigh(static_cast<std::size_t>(count));
      std::vector<double> tLow(tHigh.size());
      std::vector<double> tError(tHigh.size());
      TypeRowDeviationsFast({cHigh.data() + at, cLow.data() + at, mu.data() + at, sigma.data() + at,
                             tHigh.data(), tLow.data(), tError.data()},
                            count);
      for (std::int32_t k = 0; k < count; ++k) {
        const auto i = static_cast<std::size_t>(at + k);
        double high = 0.0;
        double low = 0.0;
        double error = 0.0;
        TypeRowDeviationOne(cHigh[i], cLow[i], mu[i], sigma[i], high, low, error);
        const auto j = static_cast<std::size_t>(k);
        ASSERT_EQ(Bits(tHigh[j]), Bits(high)) << "mu " << mu[i] << " sigma " << sigma[i];
        ASSERT_EQ(Bits(tLow[j]), Bits(low)) << "mu " << mu[i] << " sigma " << sigma[i];
        ASSERT_EQ(Bits(tError[j]), Bits(error)) << "mu " << mu[i] << " sigma " << sigma[i];
      }
    }
  }
}

// Many rows drawn together, of few samples and of many, sharing vectors where they can:
// each row's values as when it is drawn alone, whatever rows its vectors share.
TEST_P(TypeStreamLanesTest, RowsDrawnTogetherAsEachAlone) {
  std::vector<TypeStreamRow> prepared;
  for (const TestRow& row : LaneRows()) {
    TypeStreamRow one;
    if (PrepareTypeStreamRow(row.mu, row.sigma, row.shift, row.maximum, one) ==
        TypeRowVerdict::kSampleable) {
      prepared.push_back(one);
    }
  }
  const std::int32_t counts[] = {1, 2, 3, 7, 10, 16, 63, 64, 65, 130};
  const std::uint64_t firsts[] = {0, 1, 4097};
  // Every row three times over, with other counts, starts and keys each time.
  std::vector<TypeStreamDraw> draws;
  std::vector<std::vector<double>> together;
  for (std::size_t i = 0; i < 3 * prepared.size(); ++i) {
    const std::int32_t count = counts[i % std::size(counts)];
    together.emplace_back(static_cast<std::size_t>(count));
    draws.push_back({.row = &prepared[i % prepared.size()],
                     .typeKey = 0x9E3779B97F4A7C15u * (i + 1),
                     .first = firsts[i % std::size(firsts)],
                     .count = count});
  }
  for (std::size_t i = 0; i < draws.size(); ++i) draws[i].out = together[i].data();
  DrawTypeStreamSamplesOfRows(draws.data(), draws.size(), 99, 2);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const TypeStreamDraw& draw = draws[i];
    std::vector<double> alone(static_cast<std::size_t>(draw.count));
    DrawTypeStreamSamples(*draw.row, 99, 2, draw.typeKey, draw.first, draw.count, alone.data());
    for (std::size_t k = 0; k < alone.size(); ++k) {
      ASSERT_EQ(Bits(together[i][k]), Bits(alone[k]))
          << "draw " << i << " mu " << draw.row->mu << " sigma " << draw.row->sigma << " sample "
          << draw.first + k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, TypeStreamLanesTest, ::testing::ValuesIn(AvailableLaneTargets()),
                         [](const ::testing::TestParamInfo<std::string>& target) {
                           return target.param;
                         });

}  // namespace
}  // namespace sampling
