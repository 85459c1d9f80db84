// The Python module samplegen: the sample generator's engine, with the very doubles that
// its sample files print.
#include <pybind11/pybind11.h>

#include "arguments.h"
#include "bindings.h"

// The Bind calls each add their own functions and classes to the module. samples_binding.cpp's
// BindSamples adds Samples, RunStream, sample and sample_rows.
PYBIND11_MODULE(samplegen, module) {
  using namespace samplegen_python;
  // Every docstring starts with its signature in Python's terms.
  py::options options;
  // Without this, pybind11 would put its own signature line, written with C++ types, in front of
  // each hand-written one.
  options.disable_function_signatures();
  module.doc() = R"(The sample generator's engine in Python.

Surgery durations drawn from each surgery type's shifted lognormal distribution, below
a maximum, from the same deterministic streams as the program ``samplegen``: every value
is the very double that the sample file of the same settings prints.

Functions
---------
read_instance
    An instance file's header and rows, read as a conversion reads them.
sample, sample_rows
    Samples of instance files, or of rows given in Python, as numpy arrays.
convert
    Sample files, as ``samplegen`` writes them.
describe
    Each row's kept distribution, as ``samplegen --describe`` prints it.
fit, fit_file
    Shifted lognormals fitted to observed durations, as ``samplegen --fit`` fits them.
format_sample, format_samples
    Values in the sample files' number format.

Classes
-------
RunStream
    The run's random stream, whose state goes on from call to call.
)";
  // SAMPLEGEN_VERSION is set at build time, so the module reports the build it was compiled from.
  module.attr("__version__") = SAMPLEGEN_VERSION;
  // A Python bool, so callers can test it before they pass stream="type" to a sampling call.
  module.attr("TYPE_STREAM_AVAILABLE") = py::bool_(kTypeStreamAvailable);
  BindErrors(module);
  BindFormat(module);
  BindInstance(module);
  BindSamples(module);
  BindConvert(module);
  BindDescribe(module);
  BindFit(module);
}
