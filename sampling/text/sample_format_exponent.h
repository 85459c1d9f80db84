#pragma once

namespace sampling {

// Where the fixed form of the sample text ends: magnitudes at or above 2^119, and
// those below 1.6e-35 other than zero, take the exponent form.
inline constexpr double kExponentFormAbove = 0x1p119;
inline constexpr double kExponentFormBelow = 1.6e-35;

// Whether a value of this magnitude is written in fixed notation; false for NaN.
inline bool IsFixedFormMagnitude(double magnitude) {
  return magnitude < kExponentFormAbove && (magnitude == 0.0 || magnitude >= kExponentFormBelow);
}

// The sample text of a value that does not take the fixed form, written at out, which
// has room for 10 bytes; returns the end of the text. "NAN", "INF" or "-INF"; else the
// exponent form: "-" or a space, the first two significant digits rounded half up from
// the value's first 18, "E", the exponent's sign and four digits, e.g. " 1.0E+0040".
// Rare in practice, plain and without allocation.
char* WriteSampleExponentForm(char* out, double value);

}  // namespace sampling
