// The type stream's numerics: hand-derived samples and verdicts, and the fast path
// against the precise one (TYPE_STREAM_FAST_CHECKS=N raises the number of random rows
// from the quick default, e.g. 10000 for ten million samples).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "precise_type_sample.h"
#include "sampling/type_stream/type_stream.h"
#include "type_stream_test_rows.h"

namespace sampling {
namespace {

// The word whose u is (2m + 1) / 2^54.
std::uint64_t WordFor(std::uint64_t m) { return m << 11; }

double Below(double x) { return std::nextafter(x, -1e308); }

struct HandCase {
  const char* what;
  TestRow row;
  std::uint64_t word;
  double expected;
};

TEST(TypeStreamNumerics, HandDerivedSamples) {
  const HandCase cases[] = {
      // sigma = 0: exp(0) = 1 exactly, so the sample is the double nearest shift + 1.
      {"point at shift + 1", {0.0, 0.0, 5.0, 100.0}, 12345, 6.0},
      {"2^53 + 1 ties to even", {0.0, 0.0, 0x1p53, 0x1p54}, 1, 0x1p53},
      {"2^53 + 2 + 1 ties to even", {0.0, 0.0, 0x1p53 + 2, 0x1p54}, 1, 0x1p53 + 4},
      {"point below the tiny exp", {-800.0, 0.0, 3.0, 4.0}, 7, 3.0},
      {"point of exp(1)", {1.0, 0.0, 0.0, 2.7182818284590455}, 0, 2.718281828459045},
      // exp(mu + s z) < e^-746 for every u: the sample is the shift itself.
      {"swamped by the shift", {-2000.0, 1.0, 3.0, 100.0}, 99, 3.0},
      {"below every double", {-2000.0, 1.0, 0.0, 100.0}, 99, 0.0},
      // sigma far below the spacing: exp(mu) rounds alone; exp(4) = 54.598150033144236...
      {"sigma below the spacing", {4.0, 1e-300, 0.0, 100.0}, ~std::uint64_t{0}, 54.598150033144236},
      // every sample at or above the maximum becomes the largest double below it.
      {"point on the maximum", {0.0, 0.0, 0.0, 1.0000000000000002}, 3, 1.0},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.what);
    TypeStreamRow row;
    ASSERT_EQ(PrepareTypeStreamRow(c.row.mu, c.row.sigma, c.row.shift, c.row.maximum, row),
              TypeRowVerdict::kSampleable);
    EXPECT_EQ(TypeStreamSample(row, c.word), c.expected);
  }
}

TEST(TypeStreamNumerics, HalfChanceGivesTheMedianBetween) {
  // c = 1 and mu = 0 give t = 0 and F = 1/2, so uF = 1/2 needs u = 1, past the words:
  // but with shift 0 and sigma 1 the samples are exp(PhiInverse(u/2)) < 1 and increase
  // with u; the largest word gives the one nearest 1 below it.
  TypeStreamRow row;
  ASSERT_EQ(PrepareTypeStreamRow(0.0, 1.0, 0.0, 1.0, row), TypeRowVerdict::kSampleable);
  double last = 0.0;
  for (std::uint64_t m : {std::uint64_t{0}, std::uint64_t{1} << 40, std::uint64_t{1} << 52,
                          (std::uint64_t{1} << 53) - 1}) {
    const double sample = TypeStreamSample(row, WordFor(m));
    EXPECT_GT(sample, last);
    EXPECT_LT(sample, 1.0);
    last = sample;
  }
  EXPECT_EQ(last, Below(1.0));
}

TEST(TypeStreamNumerics, Verdicts) {
  struct Case {
    TestRow row;
    TypeRowVerdict verdict;
  };
  const Case cases[] = {
      {{3.0, 1.0, 5.0, 5.0}, TypeRowVerdict::kNoRoom},
      {{3.0, 1.0, 5.0, 4.0}, TypeRowVerdict::kNoRoom},
      {{3.0, 1.0, 1e300, 1e300}, TypeRowVerdict::kNoRoom},
      {{3.0, 1.0, 5.0, 5.000000000000001}, TypeRowVerdict::kChanceTooSmall},
      {{0.0, 0.0, 5.0, 6.0}, TypeRowVerdict::kPointAbove},  // exp(0) = c = 1
      {{0.0, 0.0, 5.0, 6.000000000000001}, TypeRowVerdict::kSampleable},
      {{1.0, 0.0, 0.0, 2.718281828459045}, TypeRowVerdict::kPointAbove},
      {{30.0, 0.0, 0.0, 1e300}, TypeRowVerdict::kPointAbove},  // c is capped at 2^31 - 1
      {{4.0, 1.0, 0.0, 54.598150033144236}, TypeRowVerdict::kSampleable},       // F just below 1/2
      {{14.0, 1.0, 0.0, 54.598150033144236}, TypeRowVerdict::kChanceTooSmall},  // t = -10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.row));
    TypeStreamRow row;
    EXPECT_EQ(PrepareTypeStreamRow(c.row.mu, c.row.sigma, c.row.shift, c.row.maximum, row),
              c.verdict);
  }
}

// At the edges of the refusal tests: rows a hair to either side get the side that the
// definition gives (F falls as mu grows; exp(mu) against c for sigma = 0), and along a
// sweep across each edge the row's verdict, decided by double bounds where they suffice,
// is the exact arithmetic's.
TEST(TypeStreamNumerics, VerdictsAtTheEdges) {
  // mu where F = 1e-6 for c = 100: ln 100 - sigma PhiInverse(1e-6), PhiInverse(1e-6) =
  // -4.7534243088228992; ln 100 = 4.6051701859880914.
  const double lnHundred = 4.6051701859880914;
  const double edgeDeviate = 4.7534243088228992;
  struct Edge {
    double sigma;
    double mu;  // the edge, within a few units of 2^-52 of it
  } edges[] = {{1.0, lnHundred + edgeDeviate},
               {0.25, lnHundred + 0.25 * edgeDeviate},
               {3.0, lnHundred + 3.0 * edgeDeviate},
               {0.0, lnHundred}};
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.sigma);
    const TypeRowVerdict above =
        edge.sigma == 0.0 ? TypeRowVerdict::kPointAbove : TypeRowVerdict::kChanceTooSmall;
    for (const double offset : {0x1p-30, 0x1p-24, 1e-3}) {
      TypeStreamRow row;
      EXPECT_EQ(PrepareTypeStreamRow(edge.mu - offset, edge.sigma, 0.0, 100.0, row),
                TypeRowVerdict::kSampleable)
          << offset;
      EXPECT_EQ(PrepareTypeStreamRow(edge.mu + offset, edge.sigma, 0.0, 100.0, row), above)
          << offset;
    }
    double mu = edge.mu;
    for (int i = 0; i < 64; ++i) mu = std::nextafter(mu, -1.0);
    for (int i = 0; i < 128; ++i, mu = std::nextafter(mu, 100.0)) {
      TypeStreamRow row;
      const TypeRowVerdict verdict = PrepareTypeStreamRow(mu, edge.sigma, 0.0, 100.0, row);
      EXPECT_EQ(verdict, PreciseTypeRowVerdict(row)) << mu;
    }
  }
}

// The fast path, where it decides, gives the precise path's double; it decides nearly
// always on ordinary rows.
void CompareFastWithPrecise(const std::vector<TestRow>& rows, int wordsPerRow, long& decided,
                            long& total) {
  for (const TestRow& row : rows) {
    TypeStreamRow prepared;
    if (PrepareTypeStreamRow(row.mu, row.sigma, row.shift, row.maximum, prepared) !=
        TypeRowVerdict::kSampleable) {
      continue;
    }
    const std::vector<std::uint64_t> words = TestWords(row, wordsPerRow);
    for (std::uint64_t word : words) {
      ++total;
      double fast = 0.0;
      if (!TypeStreamSampleFast(prepared, word, fast)) continue;
      ++decided;
      double precise = PreciseTypeStreamSample(prepared, word);
      if (!(precise < row.maximum)) precise = Below(row.maximum);
      ASSERT_EQ(fast, precise) << Describe(row) << " word " << word;
    }
  }
}

int RandomRowCount() {
  const char* text = std::getenv("TYPE_STREAM_FAST_CHECKS");
  return text != nullptr ? std::atoi(text) : 100;
}

TEST(TypeStreamNumerics, FastPathAgreesWithThePrecisePath) {
  long decided = 0, total = 0;
  CompareFastWithPrecise(RandomRows(7, RandomRowCount()), 1000, decided, total);
  std::printf("random rows: %ld of %ld samples decided fast\n", decided, total);
  long boundaryDecided = 0, boundaryTotal = 0;
  CompareFastWithPrecise(BoundaryRows(), 1000, boundaryDecided, boundaryTotal);
  std::printf("boundary rows: %ld of %ld samples decided fast\n", boundaryDecided, boundaryTotal);
}

}  // namespace
}  // namespace sampling

namespace sampling {
namespace {

// Every figure of a prepared row, bit for bit.
std::vector<std::uint64_t> Figures(const TypeStreamRow& row) {
  std::vector<std::uint64_t> bits;
  for (const double v : {row.mu, row.sigma, row.shift, row.maxDuration, row.cHigh, row.cLow,
                         row.keptChanceHigh, row.keptChanceLow, row.keptChanceError, row.excessHigh,
                         row.excessLow, row.excessError, row.pointSample}) {
    bits.push_back(std::bit_cast<std::uint64_t>(v));
  }
  bits.push_back(row.fast ? 1 : 0);
  return bits;
}

// Rows prepared together get the figures and verdicts that each gets alone: batches of
// every length around the groups the rows are taken in, rows past Phi's table (their
// tails taken together) among rows of every other kind.
TEST(TypeStreamNumerics, RowsPreparedTogetherAsAlone) {
  const double maximum = 1000.0;
  std::vector<TypeRowNumbers> numbers;
  // t = (ln(1000 - shift) - mu) / sigma from -12 to 40, past the table from 10.15 on.
  for (int i = 0; i < 90; ++i) {
    const double t = -12.0 + 52.0 * i / 89.0;
    const double sigma = (i % 3 == 0 ? -1.0 : 1.0) * (0.1 + 0.01 * (i % 7));
    const double shift = 5.0 * (i % 5);
    numbers.push_back({std::log(maximum - shift) - t * sigma, sigma, shift});
  }
  for (const TypeRowNumbers& extra : std::vector<TypeRowNumbers>{
           {3.0, 0.0, 10.0},       // a point
           {10.0, 0.0, 10.0},      // a point above the maximum
           {3.0, 0.5, 1000.0},     // no room
           {50.0, 0.1, 0.0},       // a chance far too small
           {HUGE_VAL, 0.5, 0.0},   // no number as parsed
           {1e300, 0.5, 0.0},      // mu past the fast figures' range
           {3.0, 1e-305, 10.0},    // sigma below it
           {3.0, 1e300, 10.0},     // sigma above it
           {3.0, 1e-300, 10.0},    // t past 2^60, surely positive
           {1e-25, 1e-300, 999.0}  // t past 2^60, its sign within the error of ln c
       }) {
    numbers.insert(numbers.begin() + static_cast<std::ptrdiff_t>(numbers.size() / 2), extra);
  }
  std::vector<TypeStreamRow> alone(numbers.size());
  std::vector<TypeRowVerdict> aloneVerdicts(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    aloneVerdicts[i] =
        PrepareTypeStreamRow(numbers[i].mu, numbers[i].sigma, numbers[i].shift, maximum, alone[i]);
  }
  for (const std::size_t batch : {std::size_t{1}, std::size_t{3}, std::size_t{15}, std::size_t{16},
                                  std::size_t{17}, numbers.size()}) {
    SCOPED_TRACE(batch);
    for (std::size_t at = 0; at < numbers.size(); at += batch) {
      const std::size_t n = std::min(batch, numbers.size() - at);
      std::vector<TypeStreamRow> rows(n);
      std::vector<TypeRowVerdict> verdicts(n);
      PrepareTypeStreamRows(numbers.data() + at, n, maximum, rows.data(), verdicts.data());
      for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(at + i);
        EXPECT_EQ(verdicts[i], aloneVerdicts[at + i]);
        EXPECT_EQ(Figures(rows[i]), Figures(alone[at + i]));
      }
    }
  }
}

}  // namespace
}  // namespace sampling
