#pragma once

#include "sampling/draw/random_stream.h"

namespace sampling {

// Draws one at a time, the plainest way: what the block draw must give, deviate for
// deviate and duration for duration.

// A standard normal deviate by the polar method, rounded to float: the pairs until one
// is accepted, its deviate through the definition alone, or through the tiers.
float RandomNormalDefined(RandomStream& stream);
float RandomNormalByTiers(RandomStream& stream);

// shift + exp(mu + sigma z) rounded to double for fresh deviates z until the lognormal
// part is below 2^31 - 1 and the sum below maxDuration, through the definition alone or
// through the tiers. Never returns for a row that cannot be sampled: see CanSampleRow.
double RandomSurgeryDurationDefined(RandomStream& stream, double mu, double sigma, double shift,
                                    double maxDuration);
double RandomSurgeryDurationByTiers(RandomStream& stream, double mu, double sigma, double shift,
                                    double maxDuration);

}  // namespace sampling
