/*
 * Converts between Python objects and the byte strings the engine works in. Paths go through the
 * file system encoding, as os.fsencode and os.fsdecode do. Names and file text use UTF-8 with
 * surrogateescape, so bytes that are not valid UTF-8 survive the round trip. Every failed
 * conversion throws py::error_already_set and leaves the exception that the C API set ready to
 * raise. New references from the C API are taken over with reinterpret_steal, so they are released
 * on every path.
 */
#include "python_text.h"

namespace samplegen_python {
namespace {

// Takes the size from the object, so embedded zero bytes are kept. Anything other than bytes makes
// the C API set an error, and this throws.
std::string BytesOf(const py::object& bytes) {
  char* data = nullptr;
  Py_ssize_t size = 0;
  if (PyBytes_AsStringAndSize(bytes.ptr(), &data, &size) != 0) throw py::error_already_set();
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::string PathArgument(py::handle path) {
  PyObject* fspath = PyOS_FSPath(path.ptr());
  if (fspath == nullptr) throw py::error_already_set();
  const py::object given = py::reinterpret_steal<py::object>(fspath);
  // A bytes path, or a PathLike that returns bytes, already holds the file system's bytes.
  if (PyBytes_Check(given.ptr())) return BytesOf(given);
  // The file system encoding and its error handler are used, so a str from os.fsdecode gives back
  // its original bytes.
  PyObject* encoded = PyUnicode_EncodeFSDefault(given.ptr());
  if (encoded == nullptr) throw py::error_already_set();
  return BytesOf(py::reinterpret_steal<py::object>(encoded));
}

py::str PathResult(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

py::str FileText(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

std::string NameArgument(py::handle name) {
  // Bytes are kept as they are, so a name read from a file and passed back gives the same
  // type-stream key.
  if (PyBytes_Check(name.ptr())) return BytesOf(py::reinterpret_borrow<py::object>(name));
  if (!PyUnicode_Check(name.ptr())) {
    throw py::type_error("a surgery type's name must be str or bytes, not " +
                         std::string(Py_TYPE(name.ptr())->tp_name));
  }
  // This reverses FileText: each escaped surrogate becomes its original byte again. Any other lone
  // surrogate raises UnicodeEncodeError.
  PyObject* encoded = PyUnicode_AsEncodedString(name.ptr(), "utf-8", "surrogateescape");
  if (encoded == nullptr) throw py::error_already_set();
  return BytesOf(py::reinterpret_steal<py::object>(encoded));
}

std::string ShownText(py::handle text) {
  // backslashreplace cannot fail on surrogates, so any str can still be shown.
  PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "backslashreplace");
  if (encoded == nullptr) throw py::error_already_set();
  return BytesOf(py::reinterpret_steal<py::object>(encoded));
}

// str and bytes are iterable, so they are checked before the sequence case. Any object with
// __fspath__ also counts as one path.
bool IsOnePath(py::handle value) {
  return PyUnicode_Check(value.ptr()) || PyBytes_Check(value.ptr()) ||
         py::hasattr(value, "__fspath__");
}

}  // namespace samplegen_python
