#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace samplegen_python {

namespace py = pybind11;

// A path given in Python (str, bytes or os.PathLike) as the engine's path text: the file
// system's bytes, as os.fsencode gives them.
std::string PathArgument(py::handle path);

// A path of the engine as Python's os.fsdecode gives it.
py::str PathResult(std::string_view bytes);

// Text from a file (names, header lines, messages) as str: UTF-8, with every byte that
// is not UTF-8 kept by surrogateescape, so that encoding it back gives the bytes.
py::str FileText(std::string_view bytes);

// A surgery type's name given in Python as a file would hold it: str encoded as UTF-8
// with surrogateescape, bytes as they are.
std::string NameArgument(py::handle name);

// A str as UTF-8 to show, surrogates and all (as backslash escapes).
std::string ShownText(py::handle text);

// Whether value is one path (str, bytes, os.PathLike) rather than a sequence of them.
bool IsOnePath(py::handle value);

}  // namespace samplegen_python
