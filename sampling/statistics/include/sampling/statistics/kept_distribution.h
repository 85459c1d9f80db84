#pragma once

namespace sampling {

// The durations that a row keeps, described in closed form: shift + X for
// X = exp(mu + sigma Z) with Z standard normal, given the two tests every draw must
// pass, X < 2^31 - 1 and shift + X < maxDuration. Information for the user, never part
// of drawing: nothing here touches a random stream.
//
// Accuracy, in double from the C library's erfc, exp and log: the figures are within
// 1e-12 relative of the exact values for the row's doubles (quantiles and mean
// measured on their lognormal part X, the shift being added last), except the chance
// when sigma is below 1e-3: it inherits the rounding of ln(maxDuration - shift),
// magnified by 1 / sigma, and is within 1e-9 down to sigma 1e-7. The figures come
// from Z itself, while a draw rounds its deviate to float: the two differ by about
// 1e-7 relative, far below anything 10^5 samples can show.
class KeptDistribution {
 public:
  KeptDistribution(double mu, double sigma, double shift, double maxDuration);

  // Whether the conversion samples the row, by the test the conversion uses. When it
  // does not, only KeptShare and DrawsPerSample mean something; the rest are NaN.
  bool Sampleable() const { return sampleable_; }

  // The chance that one draw is kept.
  double KeptShare() const { return chance_; }
  // Draws that one kept sample costs on average: 1 / KeptShare, infinite at 0.
  double DrawsPerSample() const { return 1.0 / chance_; }

  // The q-quantile of the kept durations, 0 < q < 1.
  double Quantile(double q) const;
  double Median() const { return Quantile(0.5); }
  double Mean() const;

  // Every kept draw is the same duration: sigma 0, or too small to move a double.
  bool IsPointMass() const { return pointMass_; }
  // The density of the kept durations at minutes, per minute; 0 outside
  // (shift, End()) and for a point mass.
  double Density(double minutes) const;
  // Every kept duration lies below this: min(maxDuration, shift + 2^31 - 1).
  double End() const { return shift_ + bound_; }

 private:
  double mu_;
  double sigma_;  // |sigma|: Z and -Z have the same distribution
  double shift_;
  double bound_;  // X must stay below this
  double t_;      // (ln bound - mu) / sigma: the chance is P(Z < t)
  double chance_;
  bool pointMass_;
  bool sampleable_;
};

}  // namespace sampling
