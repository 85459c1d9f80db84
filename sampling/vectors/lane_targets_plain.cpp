// Builds without Highway: the lane code runs one element at a time.
#include <stdexcept>

#include "sampling/vectors/lane_targets.h"

namespace sampling {

std::vector<std::string> AvailableLaneTargets() { return {CurrentLaneTarget()}; }

void UseLaneTarget(const std::string& name) {
  if (!name.empty() && name != CurrentLaneTarget()) {
    throw std::invalid_argument("no vector target " + name + " here");
  }
}

std::string CurrentLaneTarget() { return "scalar"; }

}  // namespace sampling
