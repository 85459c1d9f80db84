#pragma once

namespace frontend {

// The whole-number percentage a gauge shows: truncated, the position clamped into
// [minValue, maxValue], and 0 when the range is empty.
int GaugePercent(long long minValue, long long maxValue, long long progress);

}  // namespace frontend
