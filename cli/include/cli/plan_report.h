#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/output_plan.h"

namespace cli {

// What --dry-run prints: each output with its rows, samples and bytes at most, the
// totals, and the slowest rows by expected draws.
std::string DryRunText(const CliOptions& options, const OutputPlan& plan);

// "FILE:LINE: warning: ..." for each row whose draws per sample exceed kSlowRowDraws,
// with its expected draws and time.
std::vector<std::string> SlowRowWarnings(const CliOptions& options, const OutputPlan& plan);

// Why a run of replications on the run's stream is refused: a replication expects to
// draw more uniforms than its span.
std::string ReplicationRefusal(double uniforms, std::uint64_t span, std::uint32_t replications);

// Draw steps a second that the expected times assume: a slow row's draws are mostly
// refused steps, each a deviate and a test; one such row took 26 million a second on
// the 2-core development machine.
inline constexpr double kAssumedDrawsPerSecond = 2.5e7;

}  // namespace cli
