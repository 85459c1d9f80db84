#pragma once

#include <cstdint>

#include "sampling/numerics/double_kernels.h"
#include "wide_ball.h"

namespace sampling::wide_ball {

// exp, ln, Phi and PhiInverse on balls of N words: each result contains the exact value
// of the function at every point of its argument. A sum of series truncates where its
// tail is below 2^-(64N + 8) of what matters and the tail's bound joins the radius.

template <int N>
constexpr std::int64_t kGoal = 64 * N + 8;

// ln 2 = 2 atanh(1/3) = sum 2 / ((2k + 1) 3^(2k + 1)); the tail after a term is below
// 9/8 of the next power.
template <int N>
Ball<N> ComputeLn2() {
  Ball<N> power = DivideSmall(BallFromInteger<N>(2), 3);
  Ball<N> sum;
  for (std::uint64_t k = 0; power.mid.Log2() > -kGoal<N>; ++k) {
    sum = sum + DivideSmall(power, 2 * k + 1);
    power = DivideSmall(power, 9);
  }
  sum.rad = MagAdd(sum.rad, MagScale2(UpperMagnitude(power), 1));
  return sum;
}

// atan(1/k) = sum (-1)^j / ((2j + 1) k^(2j + 1)), alternating: the tail is below the
// first term left out.
template <int N>
Ball<N> AtanInverse(std::uint64_t k) {
  Ball<N> power = DivideSmall(BallFromInteger<N>(1), k);
  Ball<N> sum;
  for (std::uint64_t j = 0; power.mid.Log2() > -kGoal<N>; ++j) {
    const Ball<N> term = DivideSmall(power, 2 * j + 1);
    sum = (j % 2 == 0) ? sum + term : sum - term;
    power = DivideSmall(DivideSmall(power, k), k);
  }
  sum.rad = MagAdd(sum.rad, UpperMagnitude(power));
  return sum;
}

template <int N>
const Ball<N>& Ln2() {
  static const Ball<N> ln2 = ComputeLn2<N>();
  return ln2;
}

// exp(x) for |x| < 2^20: x = k ln2 + r, exp(r) = exp(r / 2^8)^(2^8), exp(r / 2^8) by
// Taylor's polynomial to degree D, whose tail is below |y|^(D+1) / (D+1)! e^|y|.
template <int N>
Ball<N> Exp(const Ball<N>& x) {
  const double approx = RoundToDouble(x.mid);
  const double scaled = approx * 1.4426950408889634;
  const auto k = static_cast<std::int64_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
  Ball<N> kLn2 = MultiplySmall(Ln2<N>(), static_cast<std::uint64_t>(k < 0 ? -k : k));
  if (k < 0) kLn2 = -kLn2;
  const Ball<N> y = Scale2(x - kLn2, -8);  // |y| < 2^-9 (1 + 2^-20)
  // Degree: |y|^(D+1) / (D+1)! below 2^-(goal) with |y| <= 2^-8.
  int degree = 1;
  for (std::int64_t bits = 8; bits < kGoal<N> + 2; ++degree) {
    bits += 8 + (63 - std::countl_zero(static_cast<std::uint64_t>(degree + 1)));
  }
  const Ball<N> one = BallFromInteger<N>(1);
  Ball<N> sum = one;
  for (int n = degree; n >= 1; --n) sum = one + DivideSmall(y * sum, static_cast<std::uint64_t>(n));
  sum.rad = MagAdd(sum.rad, MagPow2(-(kGoal<N> + 1)));
  for (int i = 0; i < 8; ++i) sum = sum * sum;
  return Scale2(sum, k);
}

// ln c for c certainly positive: c = 2^e f with f in [1/2, 2), y from the double kernel's
// guess by Newton's steps y <- y + f exp(-y) - 1 on midpoints, then the last step as a
// ball: ln f = y + ln(1 + d) with d = f exp(-y) - 1, and |ln(1 + d) - d| <= d^2 for
// |d| <= 1/2.
template <int N>
Ball<N> Log(const Ball<N>& c) {
  const std::int64_t e = c.mid.Log2();
  const Ball<N> f = Scale2(c, -e);  // in [1, 2) at the midpoint
  const Ball<N> one = BallFromInteger<N>(1);
  Ball<N> y = BallFromDouble<N>(LogDouble(RoundToDouble(f.mid)));
  for (std::int64_t bits = 48; bits < kGoal<N>; bits *= 2) {
    y = Point(y + (Point(f) * Exp(-y) - one));
  }
  const Ball<N> d = f * Exp(-y) - one;
  const Mag dMax = UpperMagnitude(d);
  Ball<N> result = y + Point(d);
  if (MagLess(dMax, MagPow2(-1))) {
    result.rad = MagAdd(result.rad, MagAdd(d.rad, MagMul(dMax, dMax)));
  } else {
    result.rad = MagAdd(result.rad, MagPow2(4));  // not expected: a useless bound
  }
  Ball<N> eLn2 = MultiplySmall(Ln2<N>(), static_cast<std::uint64_t>(e < 0 ? -e : e));
  if (e < 0) eLn2 = -eLn2;
  return result + eLn2;
}

// ln sqrt(2 pi) = (3 ln2 + ln(pi/4)) / 2, pi / 4 = 4 atan(1/5) - atan(1/239).
template <int N>
Ball<N> ComputeLogSqrtTwoPi() {
  const Ball<N> quarterPi = MultiplySmall(AtanInverse<N>(5), 4) - AtanInverse<N>(239);
  return Scale2(MultiplySmall(Ln2<N>(), 3) + Log(quarterPi), -1);
}

template <int N>
const Ball<N>& LogSqrtTwoPi() {
  static const Ball<N> value = ComputeLogSqrtTwoPi<N>();
  return value;
}

// phi(w) = exp(-w^2/2 - ln sqrt(2 pi)).
template <int N>
Ball<N> Density(const Ball<N>& w) {
  return Exp(-(Scale2(w * w, -1) + LogSqrtTwoPi<N>()));
}

template <int N>
struct PhiResult {
  Ball<N> value;    // Phi(w)
  Ball<N> density;  // phi(w)
};

// Phi at a point w, |w| <= 48: Phi(w) = 1/2 + phi(w) S(w), S(w) = sum w^(2n+1) / (2n+1)!!,
// every term of one sign; once w^2 / (2n + 3) <= 1/2 the tail after a term is below it.
// The sum cancels for w < 0: the result's error is absolute, within 2^-(64N) or so.
template <int N>
PhiResult<N> PhiAtPoint(const Big<N>& point) {
  const Ball<N> w{point, {}};
  if (!point.IsZero() && point.Log2() >= 6) {  // |w| >= 64: not asked for; a useless ball
    PhiResult<N> useless;
    useless.value.rad = MagPow2(1);
    useless.density.rad = MagPow2(1);
    return useless;
  }
  const Ball<N> density = Density(w);
  const Ball<N> w2 = w * w;
  Ball<N> term = w;
  Ball<N> sum = w;
  const std::int64_t w2Floor = point.IsZero() ? -1000 : w2.mid.Log2();
  for (std::uint64_t n = 0; !point.IsZero(); ++n) {
    term = DivideSmall(term * w2, 2 * n + 3);
    sum = sum + term;
    const bool converging =
        w2Floor + 2 <=
        static_cast<std::int64_t>(63 - std::countl_zero(2 * n + 5));  // w^2 <= (2n+5)/2
    if (converging && term.mid.Log2() < sum.mid.Log2() - kGoal<N>) {
      sum.rad = MagAdd(sum.rad, MagScale2(UpperMagnitude(term), 1));
      break;
    }
  }
  const Ball<N> half = BallFromInteger<N>(1, -1);
  return {half + density * sum, density};
}

// Phi on a ball: Phi at the midpoint plus r times the largest phi on the ball, which is
// below phi(m) exp(|m| r) <= phi(m) (1 + 2 |m| r) for |m| r <= 1.
template <int N>
PhiResult<N> Phi(const Ball<N>& w) {
  PhiResult<N> r = PhiAtPoint(w.mid);
  if (w.rad.m != 0) {
    const Mag mr = MagMul(MagOf(w.mid), w.rad);
    if (MagLess(mr, MagPow2(0))) {
      const Mag spread =
          MagMul(MagMul(w.rad, UpperMagnitude(r.density)), MagAdd(MagPow2(0), MagScale2(mr, 1)));
      r.value.rad = MagAdd(r.value.rad, spread);
    } else {
      r.value.rad = MagAdd(r.value.rad, MagPow2(0));
    }
  }
  return r;
}

// The z with Phi(z) = p, p certainly in (0, 1), from a guess: Newton's steps on
// midpoints, z <- z + (p - Phi(z)) / phi(z), then a bound: with e >= |p - Phi(z)| and
// rho = 2 e / phi(z), phi stays above phi(z) / 2 on z +- rho when |z| rho + rho^2 <=
// ln 2 (checked as |z| rho <= 1/4, rho <= 1/4), so the root lies within rho.
template <int N>
Ball<N> PhiInverse(const Ball<N>& p, double guess, int steps) {
  Big<N> z = BigFromDouble<N>(guess);
  for (int i = 0; i < steps && (z.IsZero() || z.Log2() < 6); ++i) {
    const PhiResult<N> at = PhiAtPoint(z);
    const Ball<N> step = (Point(p) - Point(at.value)) *
                         Exp(Scale2(Ball<N>{z, {}} * Ball<N>{z, {}}, -1) + LogSqrtTwoPi<N>());
    Mag unused;
    z = AddBig(z, step.mid, unused);
  }
  const PhiResult<N> at = PhiAtPoint(z);
  const Ball<N> residual = p - at.value;
  const Mag e = UpperMagnitude(residual);
  Ball<N> result{z, {}};
  const Mag densityLow = MagBelow(at.density.mid);
  if (!MagLess(at.density.rad, MagScale2(densityLow, -1))) {
    result.rad = MagPow2(8);  // useless
    return result;
  }
  // rho = 2 e / (phi / 2) rounded up through powers of two: phi - rad >= densityLow / 2.
  const Mag rho = MagScale2(e, 2 - MagLog2(densityLow) + 1);
  if (MagLess(MagMul(MagOf(z), rho), MagPow2(-2)) && MagLess(rho, MagPow2(-2))) {
    result.rad = rho;
  } else {
    result.rad = MagPow2(8);
  }
  return result;
}

}  // namespace sampling::wide_ball
