#pragma once

#include <string>

#include "sampling/conversion/run_batch.h"

namespace sampling {

// The line the window's memo gets when a run ends: what was written and where, or
// where the run stopped or failed.
std::string RunSummary(const RunPlan& plan, const RunOutcome& outcome);

}  // namespace sampling
