#include "python_interrupt.h"

namespace samplegen_python {

// Often enough that Ctrl+C ends the work at once for a person; seldom enough that taking
// the GIL costs nothing measurable.
constexpr std::chrono::milliseconds kPollInterval(50);

bool PythonInterrupt::Poll(bool force) {
  if (error_) return true;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now < next_) return false;
  next_ = now + kPollInterval;
  const py::gil_scoped_acquire gil;
  try {
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    if (callback_) callback_();
  } catch (py::error_already_set& error) {
    error_.emplace(std::move(error));
  } catch (const std::exception& error) {
    // A callback's own failure to convert a value, say: raised as Python would.
    PyErr_SetString(PyExc_RuntimeError, error.what());
    error_.emplace();
  }
  return error_.has_value();
}

void PythonInterrupt::Rethrow() {
  if (!error_) return;
  py::error_already_set error = std::move(*error_);
  error_.reset();
  throw error;
}

}  // namespace samplegen_python
