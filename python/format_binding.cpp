/*
 * Exposes the text form of sample values. format_sample binds the engine's FormatSample directly,
 * while format_samples writes an array of zero, one or two dimensions into one string through
 * WriteSamples, one line at a time.
 */
#include <pybind11/numpy.h>

#include <string>

#include "bindings.h"
#include "sampling/text/sample_block_format.h"
#include "sampling/text/sample_format.h"

namespace samplegen_python {
namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A line of samples as a sample file holds it, without its line end.
void AppendLine(std::string& text, const double* values, py::ssize_t count) {
  // The string is grown by SampleBlockRoom(count) characters past its current end, WriteSamples
  // writes into that room and returns where it stopped, and the string is then cut back to exactly
  // what was written.
  const std::size_t start = text.size();
  text.resize(start + sampling::SampleBlockRoom(static_cast<std::int32_t>(count)));
  char* end =
      sampling::WriteSamples(text.data() + start, values, static_cast<std::int32_t>(count), false);
  text.resize(static_cast<std::size_t>(end - text.data()));
}

py::str FormatSamples(const DoubleArray& values) {
  if (values.ndim() > 2) throw py::value_error("values must have one or two dimensions");
  // The count is passed as int32, so a line longer than INT32_MAX is refused before the cast could
  // wrap it.
  if (values.ndim() > 0 && values.shape(values.ndim() - 1) > INT32_MAX) {
    throw py::value_error("too many values in a line");
  }
  std::string text;
  if (values.ndim() < 2) {
    // With zero or one dimension, all size() values form one line with no line end; a
    // zero-dimensional array gives a single value.
    AppendLine(text, values.data(), values.size());
    return py::str(text);
  }
  const py::ssize_t lines = values.shape(0), count = values.shape(1);
  for (py::ssize_t i = 0; i < lines; ++i) {
    // c_style makes each row contiguous, so row i begins at i * count values.
    AppendLine(text, values.data() + i * count, count);
    // Every line, the last included, ends in CR LF.
    text += "\r\n";
  }
  return py::str(text);
}

}  // namespace

void BindFormat(py::module_& module) {
  module.def("format_sample", &sampling::FormatSample, py::arg("value"),
             R"(format_sample(value: float) -> str

The text that a sample file holds for a value.

Parameters
----------
value : float

Returns
-------
str
    Fixed notation with exactly 10 decimals and "." as decimal point, e.g.
    ``"26.2848903725"``: the value's first 18 significant digits, rounded half away from
    zero at the tenth decimal.
)");
  module.def("format_samples", &FormatSamples, py::arg("values"),
             R"(format_samples(values: ArrayLike) -> str

Values as the lines of a sample file write them.

Parameters
----------
values : array_like of float
    One line of samples (one dimension) or lines of samples (two dimensions, as
    ``Samples.values``).

Returns
-------
str
    One dimension: the values separated by tabs, without a line end. Two dimensions:
    every line so, each ending in CR LF, as in the sample file after its line 12.
)");
}

}  // namespace samplegen_python
