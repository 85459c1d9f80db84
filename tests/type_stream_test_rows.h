#pragma once

// Rows and words for the type stream's numerics tests: rows near every boundary of the
// definition and rows drawn from a fixed seed, and words at the ends of u's range.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace sampling {

struct TestRow {
  double mu;
  double sigma;
  double shift;
  double maximum;
};

inline std::string Describe(const TestRow& row) {
  char text[160];
  std::snprintf(text, sizeof text, "mu %a sigma %a shift %a maximum %a", row.mu, row.sigma,
                row.shift, row.maximum);
  return text;
}

// SplitMix64: the tests' own fixed sequence.
class TestSequence {
 public:
  explicit TestSequence(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform in [a, b).
  double Between(double a, double b) {
    return a + (b - a) * static_cast<double>(Next() >> 11) * 0x1p-53;
  }

 private:
  std::uint64_t state_;
};

// Rows at the boundaries: the chance near 1e-6, sigma tiny and huge, a shift that the
// sample cancels or swamps, the maximum just above the samples, capped c, t past 40,
// sigma = 0.
inline std::vector<TestRow> BoundaryRows() {
  // ln 100 + 4.753424308822899 (PhiInverse(1e-6) = -4.7534243088228992...).
  const double edge = 9.358594494810991;
  return {
      {4.5, 0.4, 0.0, 480.0},
      {4.5, -0.4, 10.0, 480.0},
      {edge, 1.0, 0.0, 100.0},
      {edge + 0x1p-49, 1.0, 0.0, 100.0},
      {edge - 0x1p-49, 1.0, 0.0, 100.0},
      {edge + 0x1p-40, 1.0, 0.0, 100.0},
      {edge - 0x1p-40, 1.0, 0.0, 100.0},
      {4.0, 1e-300, 0.0, 100.0},
      {4.0, 1e-20, 0.0, 100.0},
      {4.0, 1e-8, 0.0, 100.0},
      {0.0, 2e-17, 0.0, 1.0000000000000002},
      {0.0, 1e3, 0.0, 100.0},
      {0.0, 1e8, 0.0, 100.0},
      {1e3, 1e3, 0.0, 100.0},
      {-700.0, 30.0, 3.0, 100.0},
      {-700.0, 30.0, 0.0, 100.0},
      {0.0, 1.0, 1e15, 2e15},
      {0.0, 1.0, 0x1p53, 0x1p54},
      {1.6094379124341003, 1e-3, -5.0, 100.0},
      {1.6094379124341003, 1e-12, -5.0, 100.0},
      {0.0, 1.0, -10.0, -5.0},
      {4.0, 1.0, 0.0, 1e10},
      {0.0, 1.0, 0.0, 1e10},
      {0.0, 0.5, 0.0, 1e10},
      {0.0, 1.0, 0.0, 1.0},
      {0.0, 0.0, 5.0, 100.0},
      {0.0, 0.0, 0x1p53, 0x1p54},
      {1.0, 0.0, 0.0, 2.718281828459045},
      {1.0, 0.0, 0.0, 2.7182818284590455},
      {-800.0, 0.0, 3.0, 4.0},
      {2.0, 0.0, 1.0, 100.0},
      {3.0, 1.0, 5.0, 5.0},
      {3.0, 1.0, 5.0, 4.0},
      {3.0, 1.0, 5.0, 5.000000000000001},
      {-30.0, 1.0, 0.0, 1e-300},
  };
}

// Rows from a fixed seed: the chance anywhere from near 1e-6 to 1.
inline std::vector<TestRow> RandomRows(std::uint64_t seed, int count) {
  TestSequence sequence(seed);
  std::vector<TestRow> rows;
  for (int i = 0; i < count; ++i) {
    TestRow row;
    row.mu = sequence.Between(-3.0, 8.0);
    row.sigma = sequence.Between(0.02, 2.5);
    row.shift = (sequence.Next() & 1u) ? 0.0 : sequence.Between(-50.0, 50.0);
    const double t = sequence.Between(-4.5, 6.0);
    // maximum = shift + exp(mu + t sigma), in the engine's own kernels' absence by a
    // plain product series good enough for picking a test maximum.
    const double a = row.mu + t * row.sigma;
    double e = 1.0, term = 1.0;
    const int halvings = 10;
    const double small = a / 1024.0;
    for (int n = 1; n < 20; ++n) {
      term *= small / n;
      e += term;
    }
    for (int h = 0; h < halvings; ++h) e *= e;
    row.maximum = row.shift + e;
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<TestRow> TestRows() {
  std::vector<TestRow> rows = BoundaryRows();
  const std::vector<TestRow> random = RandomRows(20261217, 60);
  rows.insert(rows.end(), random.begin(), random.end());
  return rows;
}

// Words at u's ends and middle, then words from a seed.
inline std::vector<std::uint64_t> TestWords(const TestRow& row, int count) {
  std::vector<std::uint64_t> words = {0,
                                      ~std::uint64_t{0},
                                      std::uint64_t{1} << 63,
                                      (std::uint64_t{1} << 63) - 1,
                                      std::uint64_t{1} << 11,
                                      ~std::uint64_t{0} << 12};
  TestSequence sequence(std::bit_cast<std::uint64_t>(row.mu) ^
                        (std::bit_cast<std::uint64_t>(row.sigma) * 3));
  while (static_cast<int>(words.size()) < count) words.push_back(sequence.Next());
  return words;
}

}  // namespace sampling
