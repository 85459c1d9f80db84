#pragma once

#include <string>
#include <vector>

namespace sampling {

// The vector instruction sets that the engine's lane code (the block draw and the block
// text) can run on here, best first ("scalar" alone where the build has none), for
// tests and benchmarks that compare them. The programs run on the best unless a
// measurement asks for another: every target gives the same digits.
std::vector<std::string> AvailableLaneTargets();

// Makes the lane code run on the named target from AvailableLaneTargets until the next
// call; "" goes back to the best. Not for use while another thread draws or writes.
void UseLaneTarget(const std::string& name);

// The target the lane code runs on now.
std::string CurrentLaneTarget();

}  // namespace sampling
