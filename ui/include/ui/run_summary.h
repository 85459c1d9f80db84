#pragma once

#include <string>

#include "ui/run_controller.h"

namespace ui {

// The line the memo gets when a run ends: what was written and where, or where the
// run stopped or failed.
std::string RunSummary(const RunPlan& plan, const RunOutcome& outcome);

}  // namespace ui
