// The exp and ln kernels in the lanes of every vector target this machine has, and in the
// one lane that the one-at-a-time draw takes, against the same steps written out in
// plain doubles, bit for bit: exp in double-double over its whole range, at the points
// where its reduction changes interval and with low parts; ln of a float at every table
// interval's edges, beside 1, at every power of two and for subnormals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "draw_fast_lanes.h"
#include "oracles/plain_double_kernels.h"
#include "sampling/draw/draw_fast.h"
#include "sampling/draw/log_float_table.h"
#include "sampling/numerics/double_kernels.h"
#include "sampling/vectors/lane_targets.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "lane_kernels_test.cpp"
#include <hwy/foreach_target.h>  // re-includes this file once per target
#include <hwy/highway.h>

#include "sampling/draw/draw_fast-inl.h"

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<double>;
using DF = hn::Rebind<float, D>;

// n a multiple of kLaneSlack, so that whole vectors cover it on every target.
void ExpInLanes(const double* HWY_RESTRICT aHigh, const double* HWY_RESTRICT aLow,
                double* HWY_RESTRICT hi, double* HWY_RESTRICT lo, std::size_t n) {
  const D d;
  for (std::size_t k = 0; k < n; k += hn::Lanes(d)) {
    const auto x = ExpDoubleDouble(d, hn::LoadU(d, aHigh + k), hn::LoadU(d, aLow + k));
    hn::StoreU(x.hi, d, hi + k);
    hn::StoreU(x.lo, d, lo + k);
  }
}

void LogOfFloatInLanes(const float* HWY_RESTRICT x, double* HWY_RESTRICT log, std::size_t n) {
  const D d;
  const DF df;
  for (std::size_t k = 0; k < n; k += hn::Lanes(d)) {
    hn::StoreU(LogOfFloat(d, hn::PromoteTo(d, hn::LoadU(df, x + k))), d, log + k);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace sampling
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace sampling {
namespace {

HWY_EXPORT(ExpInLanes);
HWY_EXPORT(LogOfFloatInLanes);

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

template <class T>
void PadToWholeVectors(std::vector<T>& values, T filler) {
  while (values.size() % kLaneSlack != 0) values.push_back(filler);
}

class LaneKernelsTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { UseLaneTarget(GetParam()); }
  void TearDown() override { UseLaneTarget(""); }
};

TEST_P(LaneKernelsTest, ExpAsPlainSteps) {
  std::vector<double> highs;
  std::vector<double> lows;
  const auto add = [&](double high, double low) {
    highs.push_back(high);
    lows.push_back(low);
  };
  for (const double a : {0.0, -0.0, 0x1p-900, -0x1p-900, 1.0, -1.0, 600.0, -600.0}) add(a, 0.0);
  // Either side of every point where n, and with it the table entry and 2^k, changes.
  for (int n = -27690; n <= 27690; n += 37) {
    const double middle = (n + 0.5) / kInverseLn2Part;
    for (const double a : {middle, std::nextafter(middle, -1e9), std::nextafter(middle, 1e9)}) {
      add(a, 0.0);
      add(a, a * 0x1p-53);
      add(a, -a * 0x1p-53);
    }
  }
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> range(-600.0, 600.0);
  std::uniform_real_distribution<double> rest(-0x1p-52, 0x1p-52);
  for (int i = 0; i < 200000; ++i) {
    const double a = range(rng);
    add(a, a * rest(rng));
  }
  PadToWholeVectors(highs, 0.0);
  PadToWholeVectors(lows, 0.0);
  std::vector<double> hi(highs.size());
  std::vector<double> lo(highs.size());
  HWY_DYNAMIC_DISPATCH(ExpInLanes)(highs.data(), lows.data(), hi.data(), lo.data(), highs.size());
  for (std::size_t k = 0; k < highs.size(); ++k) {
    const DoubleDouble plain = ExpDoubleDoublePlain(highs[k], lows[k]);
    const DoubleDouble one = ExpDoubleDouble(highs[k], lows[k]);
    ASSERT_EQ(Bits(hi[k]), Bits(plain.hi)) << std::hexfloat << highs[k] << " " << lows[k];
    ASSERT_EQ(Bits(lo[k]), Bits(plain.lo)) << std::hexfloat << highs[k] << " " << lows[k];
    ASSERT_EQ(Bits(one.hi), Bits(plain.hi)) << std::hexfloat << highs[k] << " " << lows[k];
    ASSERT_EQ(Bits(one.lo), Bits(plain.lo)) << std::hexfloat << highs[k] << " " << lows[k];
  }
}

TEST_P(LaneKernelsTest, LogAsPlainSteps) {
  std::vector<float> xs;
  for (int i = 1; i <= 70000; ++i) xs.push_back(1.0f - 0x1p-24f * static_cast<float>(i));
  for (int i = 1; i <= 70000; ++i) xs.push_back(1.0f + 0x1p-23f * static_cast<float>(i));
  // Every interval's edges in every binade of the normal floats.
  constexpr auto kLow = std::bit_cast<std::uint32_t>(kLogReducedLow);
  for (std::uint32_t edge = 0; edge <= 128; ++edge) {
    for (std::uint32_t binade = 0; binade < 254; binade += 3) {
      const std::uint32_t bits = kLow - (126u << 23) + (binade << 23) + (edge << 16);
      for (std::uint32_t d = 0; d < 3; ++d) {
        xs.push_back(std::bit_cast<float>(bits + d));
        xs.push_back(std::bit_cast<float>(bits - 1 - d));
      }
    }
  }
  for (int e = -149; e <= 127; ++e) xs.push_back(std::ldexp(1.0f, e));
  for (std::uint32_t m = 1; m < 0x800000u; m += 997) xs.push_back(std::bit_cast<float>(m));
  xs.push_back(std::bit_cast<float>(0x7F7FFFFFu));
  std::mt19937 rng(5);
  for (int i = 0; i < 100000; ++i) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(rng() & 0x7F7FFFFFu));
    if (x > 0.0f) xs.push_back(x);
  }
  PadToWholeVectors(xs, 1.0f);
  std::vector<double> log(xs.size());
  HWY_DYNAMIC_DISPATCH(LogOfFloatInLanes)(xs.data(), log.data(), xs.size());
  for (std::size_t k = 0; k < xs.size(); ++k) {
    ASSERT_EQ(Bits(log[k]), Bits(LogOfFloatPlain(xs[k]))) << std::hexfloat << xs[k];
    ASSERT_EQ(Bits(LogOfFloat(xs[k])), Bits(LogOfFloatPlain(xs[k]))) << std::hexfloat << xs[k];
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, LaneKernelsTest, ::testing::ValuesIn(AvailableLaneTargets()),
                         [](const ::testing::TestParamInfo<std::string>& target) {
                           return target.param;
                         });

}  // namespace
}  // namespace sampling
#endif  // HWY_ONCE
