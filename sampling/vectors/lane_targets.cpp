// The choice among the instruction sets that Highway compiles the lane code for: one
// dispatch table for the whole program, so the block draw and the block text always
// run on the same target.
#include "sampling/vectors/lane_targets.h"

#include <cstdint>
#include <stdexcept>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "lane_targets.cpp"
#include <hwy/foreach_target.h>  // re-includes this file once per target
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace sampling {
namespace HWY_NAMESPACE {

const char* LaneTargetName() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace sampling
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace sampling {

HWY_EXPORT(LaneTargetName);

std::string CurrentLaneTarget() { return HWY_DYNAMIC_DISPATCH(LaneTargetName)(); }

#if SAMPLING_LANES_DYNAMIC
std::vector<std::string> AvailableLaneTargets() {
  std::vector<std::string> names;
  for (std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS; targets != 0;
       targets &= targets - 1) {
    names.emplace_back(hwy::TargetName(targets & -targets));
  }
  return names;
}

void UseLaneTarget(const std::string& name) {
  if (name.empty()) {
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    return;
  }
  for (std::int64_t targets = hwy::SupportedTargets() & HWY_TARGETS; targets != 0;
       targets &= targets - 1) {
    const std::int64_t target = targets & -targets;
    if (name == hwy::TargetName(target)) {
      hwy::GetChosenTarget().Update(target);
      return;
    }
  }
  throw std::invalid_argument("no vector target " + name + " here");
}
#else
// One target, fixed when the program was built.
std::vector<std::string> AvailableLaneTargets() { return {CurrentLaneTarget()}; }

void UseLaneTarget(const std::string& name) {
  if (!name.empty() && name != CurrentLaneTarget()) {
    throw std::invalid_argument("no vector target " + name + " here");
  }
}
#endif

}  // namespace sampling
#endif  // HWY_ONCE
