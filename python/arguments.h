#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "sampling/conversion/instance_conversion.h"
#include "sampling/conversion/save_mode.h"
#include "sampling/draw/random_stream.h"

namespace samplegen_python {

namespace py = pybind11;

// The run's stream as a Python object (samplegen.RunStream): its state goes on from call
// to call.
struct RunStreamObject {
  std::uint32_t seed = sampling::RandomStream::kStartState;
  sampling::RandomStream stream{sampling::RandomStream::kStartState};
};

// Whether this build has the type stream.
constexpr bool kTypeStreamAvailable = SAMPLEGEN_PYTHON_TYPE_STREAM != 0;

// The stream a call draws from, as its arguments stream, seed and replication give it.
struct StreamChoice {
  sampling::StreamKind kind = sampling::StreamKind::kRun;
  RunStreamObject* runStream = nullptr;  // a RunStream given; otherwise a fresh one
  std::uint64_t seed = sampling::RandomStream::kStartState;
  std::uint32_t replication = 0;
};

// Each checks its argument and raises TypeError for a value of the wrong type and
// ValueError for one out of range, naming the argument.
std::int32_t SampleCountArgument(py::handle n);
double MaximumArgument(py::handle maximum);
// threads: None gives fallback; otherwise 1 or more.
std::int32_t ThreadsArgument(py::handle threads, std::int32_t fallback);
// "run", "type" or a RunStream; seed None is 12345; replication only with "type".
// NotImplementedError for "type" in a build without it.
StreamChoice StreamArgument(py::handle stream, py::handle seed, py::handle replication);
// 0, 1, 2, "here", "per-instance" or "shared", as samplegen -s takes them.
sampling::SaveMode SaveModeArgument(py::handle mode);

// The name of a stream for messages and representations.
std::string StreamName(sampling::StreamKind kind);

}  // namespace samplegen_python
