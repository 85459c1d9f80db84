#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sampling/conversion/run_batch.h"

namespace sampling::testing {

// A converter that writes nothing: it keeps the settings of each call in seen and tells
// its observer twice that the stream has come round, as a long file on a short stream
// would.
inline Converter RecordingConverter(std::vector<RunSettings>& seen) {
  return [&seen](const std::filesystem::path&, const std::string&, const std::filesystem::path&,
                 const RunSettings& settings, RandomStream&, ConversionObserver& observer) {
    seen.push_back(settings);
    observer.StreamCameRound();
    observer.StreamCameRound();
    return ConversionResult{};
  };
}

}  // namespace sampling::testing
