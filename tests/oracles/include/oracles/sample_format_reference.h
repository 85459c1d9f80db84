#pragma once

#include <string>

namespace sampling {

// The fixed form of the sample number format in its plainest form, digit by digit from
// std::to_chars: what WriteSample's integer arithmetic must give. NaN, infinities and
// the exponent form are WriteSampleExponentForm's, which is plain already.
void AppendSampleReference(std::string& out, double value);

std::string FormatSampleReference(double value);

}  // namespace sampling
