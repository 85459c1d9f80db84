#pragma once

#include <pybind11/pybind11.h>

namespace samplegen_python {

namespace py = pybind11;

// Each adds its part of the module samplegen.
void BindErrors(py::module_& module);
void BindFormat(py::module_& module);
void BindInstance(py::module_& module);
void BindSamples(py::module_& module);
void BindConvert(py::module_& module);
void BindDescribe(py::module_& module);
void BindFit(py::module_& module);

}  // namespace samplegen_python
