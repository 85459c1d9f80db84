/*
 * Turns the Python arguments of samplegen's calls into checked C++ values, raising TypeError for a
 * wrong type and ValueError for a value out of range, each naming the argument. IntegerOf and
 * Unsigned share the integer work: IntegerOf accepts anything with __index__ except bool, and
 * Unsigned bounds the result, so a count, seed or replication passes the type test before the
 * range test. StreamArgument merges three arguments into one StreamChoice, and its later checks
 * depend on the stream being resolved first.
 */
#include "arguments.h"

#include <cmath>
#include <limits>
#include <optional>

namespace samplegen_python {
namespace {

// value as an integer of Python (int, numpy's integers; not bool), else TypeError.
py::int_ IntegerOf(py::handle value, const char* name) {
  // bool is an int subclass with __index__, so it is turned away by name: True as n would
  // otherwise count as 1.
  if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) {
    throw py::type_error(std::string(name) + " must be an integer, not " +
                         Py_TYPE(value.ptr())->tp_name);
  }
  // PyNumber_Index returns a new reference, which the py::int_ takes over without adding one.
  return py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
}

// value in 0 .. maximum, else ValueError with the range's text.
std::uint64_t Unsigned(py::handle value, const char* name, std::uint64_t maximum,
                       const std::string& range) {
  const py::int_ integer = IntegerOf(value, name);
  const unsigned long long result = PyLong_AsUnsignedLongLong(integer.ptr());
  // PyLong_AsUnsignedLongLong raises OverflowError for a negative value or one past 2**64 - 1;
  // clearing it lets the ValueError below, with the range text, be raised instead. For example,
  // seed=-1 on the run's stream gives "seed -1 is out of range: 0 to 4294967295 for the run's
  // stream".
  if (PyErr_Occurred()) {
    PyErr_Clear();
  } else if (result <= maximum) {
    return result;
  }
  throw py::value_error(std::string(name) + " " + py::repr(integer).cast<std::string>() +
                        " is out of range: " + range);
}

}  // namespace

std::int32_t SampleCountArgument(py::handle n) {
  return static_cast<std::int32_t>(
      Unsigned(n, "n", std::numeric_limits<std::int32_t>::max(), "0 to 2147483647 samples"));
}

double MaximumArgument(py::handle maximum) {
  const double value = PyFloat_AsDouble(maximum.ptr());
  // PyFloat_AsDouble returns -1.0 with an error set when the object has no float value; -1.0 is
  // also a plain valid result, so the error check tells the two apart.
  if (value == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::type_error(std::string("maximum must be a number, not ") +
                         Py_TYPE(maximum.ptr())->tp_name);
  }
  if (!std::isfinite(value)) {
    throw py::value_error("maximum " + py::repr(maximum).cast<std::string>() +
                          " is not a finite number of minutes");
  }
  return value;
}

std::int32_t ThreadsArgument(py::handle threads, std::int32_t fallback) {
  if (threads.is_none()) return fallback;
  const py::int_ integer = IntegerOf(threads, "threads");
  // The comparison runs on the Python int before any C conversion, so even a negative value far
  // past long long is reported as below 1.
  if (PyObject_RichCompareBool(integer.ptr(), py::int_(1).ptr(), Py_LT) == 1) {
    throw py::value_error("threads " + py::repr(integer).cast<std::string>() +
                          " is out of range: 1 or more");
  }
  const long long value = PyLong_AsLongLong(integer.ptr());
  if (PyErr_Occurred()) PyErr_Clear();
  // More threads than any machine has run as many as it has.
  constexpr long long kMostThreads = 1024;
  // A value past long long makes PyLong_AsLongLong return -1, cleared above, and -1 falls to the
  // cap like any value of 1024 or more: threads=5000 and threads=2**70 both give 1024.
  return static_cast<std::int32_t>(value > 0 && value < kMostThreads ? value : kMostThreads);
}

StreamChoice StreamArgument(py::handle stream, py::handle seed, py::handle replication) {
  StreamChoice choice;
  if (py::isinstance<RunStreamObject>(stream)) {
    if (!seed.is_none()) {
      throw py::value_error("seed goes with stream=\"run\" or \"type\": a RunStream has its state");
    }
    choice.runStream = &stream.cast<RunStreamObject&>();
  } else if (!PyUnicode_Check(stream.ptr())) {
    throw py::type_error(std::string("stream must be \"run\", \"type\" or a RunStream, not ") +
                         Py_TYPE(stream.ptr())->tp_name);
  } else {
    const std::string name = stream.cast<std::string>();
    if (name == "type") {
      choice.kind = sampling::StreamKind::kType;
    } else if (name != "run") {
      throw py::value_error("unknown stream \"" + name + "\": use \"run\" or \"type\"");
    }
  }
  const bool type = choice.kind == sampling::StreamKind::kType;
  // Tested after the stream is resolved and before the seed, so a type stream in a build without
  // it raises NotImplementedError even when the seed is also bad.
  if (type && !kTypeStreamAvailable) {
    PyErr_SetString(PyExc_NotImplementedError,
                    "the type stream is not part of this build of samplegen");
    throw py::error_already_set();
  }
  if (!seed.is_none()) {
    choice.seed = type ? Unsigned(seed, "seed", std::numeric_limits<std::uint64_t>::max(),
                                  "0 to 18446744073709551615 for the type stream")
                       : Unsigned(seed, "seed", std::numeric_limits<std::uint32_t>::max(),
                                  "0 to 4294967295 for the run's stream");
  }
  choice.replication = static_cast<std::uint32_t>(Unsigned(
      replication, "replication", std::numeric_limits<std::uint32_t>::max(), "0 to 4294967295"));
  // Replication is range-checked first, so replication=-1 with the run's stream raises the range
  // error, not this one; a RunStream object keeps kind kRun and lands here too.
  if (choice.replication != 0 && !type) {
    throw py::value_error("replication needs stream=\"type\"");
  }
  return choice;
}

sampling::SaveMode SaveModeArgument(py::handle mode) {
  if (PyUnicode_Check(mode.ptr())) {
    const std::string name = mode.cast<std::string>();
    if (name == "here") return sampling::SaveMode::kHere;
    if (name == "per-instance") return sampling::SaveMode::kPerInstance;
    if (name == "shared") return sampling::SaveMode::kShared;
  } else if (PyIndex_Check(mode.ptr()) && !PyBool_Check(mode.ptr())) {
    // An int past long long leaves -1 with an error, cleared here; -1 then fails the range test.
    const long long index = PyLong_AsLongLong(IntegerOf(mode, "save_mode").ptr());
    if (PyErr_Occurred()) PyErr_Clear();
    if (index >= 0 && index <= 2) {
      if (const auto chosen = sampling::SaveModeFromIndex(static_cast<int>(index))) return *chosen;
    }
  } else {
    throw py::type_error(std::string("save_mode must be str or int, not ") +
                         Py_TYPE(mode.ptr())->tp_name);
  }
  // Each path above that neither returns nor throws ends here: an unknown name, an int outside 0
  // to 2, or an index SaveModeFromIndex rejects.
  throw py::value_error("unknown save mode " + py::repr(mode).cast<std::string>() +
                        ": use 0 or \"here\", 1 or \"per-instance\", 2 or \"shared\"");
}

std::string StreamName(sampling::StreamKind kind) {
  return kind == sampling::StreamKind::kType ? "type" : "run";
}

}  // namespace samplegen_python
