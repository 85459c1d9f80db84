#pragma once

#include <pybind11/pybind11.h>

#include <memory>

#include "row_table.h"

namespace samplegen_python {

namespace py = pybind11;

// samplegen.Instance: an instance file read by read_instance.
struct InstanceObject {
  std::shared_ptr<const RowTable> table;
};

// The rows that sample_rows is given: an Instance, or (name, mu, sigma, shift) rows.
std::shared_ptr<const RowTable> RowsArgument(py::handle rows);

}  // namespace samplegen_python
