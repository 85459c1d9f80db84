#pragma once

#include <string>

namespace sampling {

// Longest text AppendSample writes: sign, 36 integer digits, point, 10 decimals.
inline constexpr std::size_t kMaxSampleTextLength = 48;

// Appends value in fixed notation with exactly 10 decimals: "." always, "-" for every
// value below zero, digits from the value's first 18 significant digits rounded half
// away from zero at the tenth decimal, zeros past the 18th digit. Huge and tiny
// magnitudes take the 10-character exponent form, e.g. " 1.0E+0040".
void AppendSample(std::string& out, double value);

// The same text written at out, which has room for kMaxSampleTextLength bytes; returns
// the end of the text. The fixed form in integer arithmetic; no allocation in any form.
char* WriteSample(char* out, double value);

std::string FormatSample(double value);

}  // namespace sampling
