#include <gtest/gtest.h>

#include <cstdint>

#include "sampling/type_stream/type_stream.h"

namespace sampling {
namespace {

// The word whose u is (2m + 1) / 2^54.
std::uint64_t WordFor(std::uint64_t m) { return m << 11; }

TEST(TypeStreamNumerics, HalfChanceGivesTheMedian) {
  // c = 1, mu = 0: t = 0 and F = 1/2; u = 2^53 + 1 over 2^54 is not 1/2, so take the
  // sample for u = 1/2 - 2^-54 and u = 1/2 + 2^-54 on either side of exp(0) + shift.
  TypeStreamRow row;
  ASSERT_EQ(PrepareTypeStreamRow(0.0, 1.0, 0.0, 1.0, row), TypeRowVerdict::kSampleable);
  const double below = TypeStreamSample(row, WordFor((std::uint64_t{1} << 52) - 1));
  EXPECT_LT(below, 1.0);
  EXPECT_GT(below, 0.0);
}

TEST(TypeStreamNumerics, PointRows) {
  TypeStreamRow row;
  ASSERT_EQ(PrepareTypeStreamRow(0.0, 0.0, 5.0, 100.0, row), TypeRowVerdict::kSampleable);
  EXPECT_EQ(TypeStreamSample(row, 12345), 6.0);
  ASSERT_EQ(PrepareTypeStreamRow(0.0, 0.0, 0x1p53, 0x1p54, row), TypeRowVerdict::kSampleable);
  EXPECT_EQ(TypeStreamSample(row, 1), 0x1p53);  // 2^53 + 1 is a tie: to even
  EXPECT_EQ(PrepareTypeStreamRow(0.0, 0.0, 5.0, 6.0, row), TypeRowVerdict::kPointAbove);
  EXPECT_EQ(PrepareTypeStreamRow(1.0, 0.0, 0.0, 2.718281828459045, row),
            TypeRowVerdict::kPointAbove);  // e > the double below it
  EXPECT_EQ(PrepareTypeStreamRow(1.0, 0.0, 0.0, 2.7182818284590455, row),
            TypeRowVerdict::kSampleable);
  EXPECT_EQ(TypeStreamSample(row, 0), 2.718281828459045);
}

TEST(TypeStreamNumerics, Print) {
  TypeStreamRow row;
  ASSERT_EQ(PrepareTypeStreamRow(4.5, 0.4, 0.0, 480.0, row), TypeRowVerdict::kSampleable);
  for (std::uint64_t w : {std::uint64_t{0}, std::uint64_t{1} << 63, ~std::uint64_t{0},
                          std::uint64_t{0x123456789abcdef0}}) {
    printf("%.17g\n", TypeStreamSample(row, w));
  }
}

}  // namespace
}  // namespace sampling
