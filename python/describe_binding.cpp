/*
 * Wraps the engine's description of an instance file for Python. describe converts its arguments,
 * runs the engine's description with the GIL released, then turns each row description into a dict
 * and each message into text, held together in a DescriptionObject. The Description class exposes
 * those lists read-only and behaves as a sequence over the records. to_frame turns the same
 * records into a pandas DataFrame whose columns follow the engine's column list plus sample_line,
 * importing pandas only when it is called.
 */
#include "arguments.h"
#include "bindings.h"
#include "python_text.h"
#include "sampling/platform/native_path.h"
#include "sampling/statistics/instance_description.h"

namespace samplegen_python {
namespace {

// samplegen.Description: the rows' records and the messages for the others.
struct DescriptionObject {
  // The path as PathResult gives it back for the converted file text, so it reads as the caller
  // passed it.
  py::object path;
  // The maximum after MaximumArgument converted it, exactly as handed to the engine.
  double maximum = 0.0;
  py::list records = py::list();
  py::list messages = py::list();
};

// Builds one record: the parameters come from the row, and every distribution figure from its kept
// distribution; p5 and p95 are the 0.05 and 0.95 quantiles.
py::dict Record(const sampling::RowDescription& described) {
  const sampling::KeptDistribution& kept = described.kept;
  py::dict record;
  record["name"] = FileText(described.row.name);
  record["mu"] = described.row.mu;
  record["sigma"] = described.row.sigma;
  record["shift"] = described.row.shift;
  record["kept_chance"] = kept.KeptShare();
  record["draws_per_sample"] = kept.DrawsPerSample();
  record["median"] = kept.Median();
  record["mean"] = kept.Mean();
  record["p5"] = kept.Quantile(0.05);
  record["p95"] = kept.Quantile(0.95);
  // A negative sampleLine marks a row with no sample line; it becomes None so that to_frame can
  // cast the column to nullable Int64, e.g. -1 gives None, then <NA>.
  record["sample_line"] = described.sampleLine < 0 ? py::object(py::none())
                                                   : py::object(py::int_(described.sampleLine));
  return record;
}

DescriptionObject Describe(py::object path, py::object maximum) {
  const std::string file = PathArgument(path);
  const double maxDuration = MaximumArgument(maximum);
  sampling::InstanceDescription description;
  {
    // The GIL is released only around the engine call, which uses no Python object: the path is
    // already a std::string, and the results are wrapped into Python lists after the GIL is held
    // again.
    const py::gil_scoped_release release;
    description = sampling::DescribeInstanceFile(sampling::PathFromText(file), maxDuration, '.');
  }
  // records and messages start as the empty lists of their initializers and are filled in the
  // description's order.
  DescriptionObject result{.path = PathResult(file), .maximum = maxDuration};
  for (const sampling::RowDescription& row : description.rows) result.records.append(Record(row));
  for (const std::string& message : description.messages) result.messages.append(FileText(message));
  return result;
}

py::object ToFrame(const DescriptionObject& self) {
  py::module_ pandas;
  try {
    pandas = py::module_::import("pandas");
  } catch (py::error_already_set& error) {
    // Only an ImportError is replaced by the message naming the package; any other error raised
    // while importing pandas propagates unchanged.
    if (!error.matches(PyExc_ImportError)) throw;
    throw py::import_error(
        "Description.to_frame needs pandas (Debian: apt install python3-pandas)");
  }
  py::list columns;
  // from_records matches these names to the keys that Record sets, so each engine column name must
  // equal a record key for its values to appear; data() and size() are used together because a
  // string_view need not end in a NUL.
  for (const std::string_view column : sampling::kDescriptionColumns) {
    columns.append(py::str(column.data(), column.size()));
  }
  columns.append("sample_line");
  py::object frame =
      pandas.attr("DataFrame").attr("from_records")(self.records, py::arg("columns") = columns);
  // Whole numbers, missing where a row is not sampled.
  frame["sample_line"] = frame["sample_line"].attr("astype")("Int64");
  return frame;
}

}  // namespace

// Registers Description and describe; __getitem__ hands the index to the Python list, so negative
// indices and slices behave as they do for a list.
void BindDescribe(py::module_& module) {
  py::class_<DescriptionObject>(module, "Description", R"(
An instance file's rows described as ``samplegen --describe`` prints them: a sequence of
records (dicts), one per readable row in file order.

Each record holds ``name``, ``mu``, ``sigma``, ``shift``, ``kept_chance`` (the chance
that a draw is kept), ``draws_per_sample`` (inf for a chance of 0), ``median``,
``mean``, ``p5`` and ``p95`` (minutes, of the kept durations; NaN for a row that is not
sampled) and ``sample_line`` (the row's index among the sample lines, None when not
sampled), every figure a full double.

Attributes
----------
path : str
maximum : float
records : list of dict
messages : list of str
    What a conversion says about the rows that cannot be read or sampled.
)")
      .def_readonly("path", &DescriptionObject::path)
      .def_readonly("maximum", &DescriptionObject::maximum)
      .def_readonly("records", &DescriptionObject::records)
      .def_readonly("messages", &DescriptionObject::messages)
      .def("__len__", [](const DescriptionObject& self) { return py::len(self.records); })
      .def("__getitem__", [](const DescriptionObject& self,
                             py::object index) { return py::object(self.records[index]); })
      .def("__iter__", [](const DescriptionObject& self) { return py::iter(self.records); })
      .def("to_frame", &ToFrame, R"(to_frame() -> pandas.DataFrame

The records as a pandas DataFrame, with the columns in the order the program prints
them. Needs pandas, which samplegen itself does not.
)")
      .def("__repr__", [](const DescriptionObject& self) {
        // The length and the maximum's repr are computed on each call from the stored list and
        // double.
        return "<samplegen.Description of " + ShownText(py::repr(self.path)) + ": " +
               std::to_string(py::len(self.records)) + " rows, maximum " +
               py::repr(py::float_(self.maximum)).cast<std::string>() + ">";
      });

  // Both arguments are required; PathArgument and MaximumArgument reject what they cannot convert
  // before any file is opened.
  module.def("describe", &Describe, py::arg("path"), py::arg("maximum"),
             R"(describe(path, maximum) -> Description

Describes each row of an instance file under a maximum, as ``samplegen --describe``
does: drawing nothing, touching no stream.

Parameters
----------
path : str, bytes or os.PathLike
maximum : float
    The maximum duration in minutes, exclusive.

Returns
-------
Description
    A sequence of records; ``Description.to_frame()`` gives a pandas DataFrame.

Raises
------
OSError
    The file cannot be read.
)");
}

}  // namespace samplegen_python
