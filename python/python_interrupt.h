#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <functional>
#include <optional>

namespace samplegen_python {

namespace py = pybind11;

// Lets Python's signal handlers (Ctrl+C) and callbacks run during work done without the
// GIL: Poll, called often from the working thread, takes the GIL at most every 50 ms
// and runs the pending signal handlers and the callback. Once either raised, Poll keeps
// returning true and Rethrow, called with the GIL, raises that exception.
class PythonInterrupt {
 public:
  // callback runs with the GIL held at each check; it may raise.
  explicit PythonInterrupt(std::function<void()> callback = {}) : callback_(std::move(callback)) {}

  // True once an exception is waiting; called without the GIL.
  bool Poll(bool force = false);
  bool Raised() const { return error_.has_value(); }
  // Raises the waiting exception, if any; called with the GIL.
  void Rethrow();

 private:
  std::function<void()> callback_;
  std::optional<py::error_already_set> error_;
  std::chrono::steady_clock::time_point next_ = {};
};

}  // namespace samplegen_python
