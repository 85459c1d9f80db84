#pragma once

#include <cfloat>
#include <cstdint>

namespace sampling {

// The digits of every sample depend on x87 extended arithmetic.
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit x87 extended type");

// State of the program's single random stream; set to 12345 once at start. Only the
// thread that runs conversions may touch it.
extern std::uint32_t RandomState;

// The cap that RandomSurgeryDuration passes to RandomLogNormal (2^31 - 1).
inline constexpr long double kLogNormalCap = 2147483647.0L;

// Advances the stream; returns state / 2^32, in [0, 1).
long double RandomUniform();

// One try of the polar method: draws u, then v, and returns whether s = u^2 + v^2,
// rounded to float, is below 1.
bool RandomPolarPair(float& u, float& s);

// sqrt(-2 ln(s) / s) * u in extended precision, rounded to float.
float PolarDeviate(float u, float s);

// A standard normal deviate by the polar method, one per call, rounded to float.
float RandomNormal();

// exp(mu + sigma * RandomNormal()), drawn again until strictly below cap. An
// exponential beyond the extended range counts as above the cap.
long double RandomLogNormal(double mu, double sigma, long double cap);

// shift + RandomLogNormal(mu, sigma, 2^31 - 1), drawn again until strictly below
// maxDuration. Never returns for a row that cannot be sampled: see CanSampleRow.
long double RandomSurgeryDuration(double mu, double sigma, double shift, double maxDuration);

}  // namespace sampling
