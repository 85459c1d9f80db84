#include "sampling/random_stream.h"

#include <cmath>

namespace sampling {

std::uint32_t RandomState = 12345;

long double RandomUniform() {
  RandomState = RandomState * 134775813u + 1u;
  return static_cast<long double>(RandomState) * 0x1p-32L;
}

bool RandomPolarPair(float& u, float& s) {
  u = static_cast<float>(2.0L * RandomUniform() - 1.0L);
  const long double v = 2.0L * RandomUniform() - 1.0L;
  const long double uWide = u;
  s = static_cast<float>(uWide * uWide + v * v);
  return s < 1.0f;
}

float PolarDeviate(float u, float s) {
  const long double uWide = u;
  const long double sWide = s;
  return static_cast<float>(sqrtl(-2.0L * logl(sWide) / sWide) * uWide);
}

float RandomNormal() {
  float u = 0.0f;
  float s = 0.0f;
  while (!RandomPolarPair(u, s)) {
  }
  return PolarDeviate(u, s);
}

long double RandomLogNormal(double mu, double sigma, long double cap) {
  while (true) {
    const long double z = RandomNormal();
    // expl gives +inf past the extended range, which fails the cap test below.
    const long double x = expl(static_cast<long double>(mu) + static_cast<long double>(sigma) * z);
    if (cap > x) return x;
  }
}

long double RandomSurgeryDuration(double mu, double sigma, double shift, double maxDuration) {
  while (true) {
    const long double d =
        static_cast<long double>(shift) + RandomLogNormal(mu, sigma, kLogNormalCap);
    if (static_cast<long double>(maxDuration) > d) return d;
  }
}

}  // namespace sampling
