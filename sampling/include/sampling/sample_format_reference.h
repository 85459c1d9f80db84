#pragma once

#include <string>

namespace sampling {

// The sample number format in its plainest form, digit by digit from std::to_chars.
// It defines what AppendSample must write; AppendSample is the fast form of it.
void AppendSampleReference(std::string& out, double value);

std::string FormatSampleReference(double value);

}  // namespace sampling
