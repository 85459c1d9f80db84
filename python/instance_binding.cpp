/*
 * Binds instance reading. read_instance reads a file into a RowTable without the GIL and wraps it,
 * shared, in an Instance. Each Instance property builds a fresh list or numpy array from the
 * readable rows, or messages from the unreadable ones. RowsArgument is the other way in: it
 * returns an Instance's table as it is, or builds a RowTable from Python (name, mu, sigma, shift)
 * rows, filling the fields it sets itself.
 */
#include <pybind11/numpy.h>

#include <cmath>
#include <unordered_map>

#include "bindings.h"
#include "instance.h"
#include "python_text.h"
#include "sample_draw.h"

namespace samplegen_python {
namespace {

// Only readable rows are collected, so every column lines up index by index with names; the values
// are copied into a new numpy array on each call.
template <typename T, typename Field>
py::array_t<T> Column(const RowTable& table, Field field) {
  std::vector<T> values;
  for (const TableRow& row : table.rows) {
    if (row.readable) values.push_back(field(row));
  }
  py::array_t<T> column(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), column.mutable_data());
  return column;
}

py::list ReadableNames(const RowTable& table) {
  py::list names;
  for (const TableRow& row : table.rows) {
    if (row.readable) names.append(FileText(row.name));
  }
  return names;
}

py::list Messages(const RowTable& table) {
  py::list messages;
  for (const TableRow& row : table.rows) {
    // Each unreadable row gives exactly one message, in file order.
    if (!row.readable) messages.append(FileText(CannotInterpretMessage(row)));
  }
  return messages;
}

double RowNumber(py::handle value, const char* field, std::size_t index) {
  // PyFloat_AsDouble signals failure with -1.0 and a set error; since -1.0 is also a valid value,
  // PyErr_Occurred decides, and that error is cleared and replaced by a TypeError naming the row
  // and field.
  const double number = PyFloat_AsDouble(value.ptr());
  if (number == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    throw py::type_error("row " + std::to_string(index) + ": " + field + " must be a number");
  }
  // An instance file can hold only finite numbers.
  if (!std::isfinite(number)) {
    throw py::value_error("row " + std::to_string(index) + ": " + field + " " +
                          py::repr(value).cast<std::string>() + " is not finite");
  }
  return number;
}

}  // namespace

std::shared_ptr<const RowTable> RowsArgument(py::handle rows) {
  // An Instance's table is shared as it is, without copying its rows.
  if (py::isinstance<InstanceObject>(rows)) return rows.cast<const InstanceObject&>().table;
  // A str or bytes is refused outright, since iterating it would yield characters or byte values
  // instead of rows.
  if (PyUnicode_Check(rows.ptr()) || PyBytes_Check(rows.ptr())) {
    throw py::type_error("rows must be an Instance or a sequence of (name, mu, sigma, shift)");
  }
  auto table = std::make_shared<RowTable>();
  std::unordered_map<std::string, std::uint32_t> seen;
  std::size_t index = 0;
  for (const py::handle item : py::iter(rows)) {
    // Each item must be a non-text sequence of exactly four; PySequence_Size can leave an error
    // set, so it is cleared before the TypeError is raised.
    if (PyUnicode_Check(item.ptr()) || PyBytes_Check(item.ptr()) || !PySequence_Check(item.ptr()) ||
        PySequence_Size(item.ptr()) != 4) {
      if (PyErr_Occurred()) PyErr_Clear();
      throw py::type_error("row " + std::to_string(index) +
                           " must be a sequence (name, mu, sigma, shift)");
    }
    const py::sequence fields = py::reinterpret_borrow<py::sequence>(item);
    TableRow& row = table->rows.emplace_back();
    row.name = NameArgument(fields[0]);
    // A file's first field ends at a tab, and its line at a line end.
    if (row.name.find_first_of("\t\r\n") != std::string::npos) {
      throw py::value_error("row " + std::to_string(index) +
                            ": a name cannot hold a tab or a line end");
    }
    row.mu = RowNumber(fields[1], "mu", index);
    row.sigma = RowNumber(fields[2], "sigma", index);
    row.shift = RowNumber(fields[3], "shift", index);
    // These rows are numbered from 0 by their position, unlike a file's rows, which are numbered
    // from 11.
    row.line = static_cast<std::int64_t>(index);
    // Counts earlier rows with the same name: names a, b, a give 0, 0, 1.
    row.sameNameBefore = seen[row.name]++;
    // The row's text is built last, once its name and numbers are all set.
    row.text = RowText(row);
    ++index;
  }
  return table;
}

void BindInstance(py::module_& module) {
  py::class_<InstanceObject>(module, "Instance", R"(
An instance file as read by :func:`read_instance`.

Attributes
----------
path : str
header : list of str
    The file's first ten lines (empty past its end): lines 1 to 8 are copied into the
    sample file, lines 9 and 10 are ignored.
names : list of str
    The readable rows' surgery types, in file order.
mu, sigma, shift : numpy.ndarray of float64
    Their parameters, as the engine reads them.
lines : numpy.ndarray of int64
    Their line numbers in the file, from 11.
messages : list of str
    ``"cannot interpret line: ..."`` for each row whose numbers cannot be read.

Notes
-----
Whether a row can be sampled depends on the maximum: :func:`sample_rows` decides it.
Names and lines are decoded as UTF-8, every other byte kept by surrogateescape:
``name.encode("utf-8", "surrogateescape")`` gives the file's bytes.
)")
      .def_property_readonly(
          "path", [](const InstanceObject& self) { return PathResult(self.table->path); })
      .def_property_readonly("header",
                             [](const InstanceObject& self) {
                               py::list header;
                               for (const std::string& line : self.table->header)
                                 header.append(FileText(line));
                               return header;
                             })
      .def_property_readonly("names",
                             [](const InstanceObject& self) { return ReadableNames(*self.table); })
      .def_property_readonly("mu",
                             [](const InstanceObject& self) {
                               return Column<double>(*self.table,
                                                     [](const TableRow& r) { return r.mu; });
                             })
      .def_property_readonly("sigma",
                             [](const InstanceObject& self) {
                               return Column<double>(*self.table,
                                                     [](const TableRow& r) { return r.sigma; });
                             })
      .def_property_readonly("shift",
                             [](const InstanceObject& self) {
                               return Column<double>(*self.table,
                                                     [](const TableRow& r) { return r.shift; });
                             })
      .def_property_readonly("lines",
                             [](const InstanceObject& self) {
                               return Column<std::int64_t>(
                                   *self.table, [](const TableRow& r) { return r.line; });
                             })
      .def_property_readonly("messages",
                             [](const InstanceObject& self) { return Messages(*self.table); })
      .def("__len__",
           [](const InstanceObject& self) {
             // Counts readable rows only, the same count as names and each column.
             return std::count_if(self.table->rows.begin(), self.table->rows.end(),
                                  [](const TableRow& row) { return row.readable; });
           })
      .def_property_readonly(
          "rows",
          [](const InstanceObject& self) {
            py::list rows;
            for (const TableRow& row : self.table->rows) {
              if (row.readable) {
                rows.append(py::make_tuple(FileText(row.name), row.mu, row.sigma, row.shift));
              }
            }
            return rows;
          },
          "The readable rows as (name, mu, sigma, shift) tuples, in file order.")
      .def("__repr__", [](const InstanceObject& self) {
        const py::object path = PathResult(self.table->path);
        const py::list names = ReadableNames(*self.table);
        return "<samplegen.Instance " + py::repr(path).cast<std::string>() + ": " +
               std::to_string(names.size()) + " rows, " +
               std::to_string(py::len(Messages(*self.table))) + " unreadable>";
      });

  module.def(
      "read_instance",
      [](py::object path) {
        const std::string file = PathArgument(path);
        std::shared_ptr<RowTable> table;
        {
          const py::gil_scoped_release release;
          // The path is already a std::string, so the read needs no Python object and runs with
          // the GIL released.
          table = std::make_shared<RowTable>(ReadRowTable(file, true));
        }
        // The table is moved into the Instance, which holds it as a pointer to const, so no
        // Instance can change its rows.
        return InstanceObject{std::move(table)};
      },
      py::arg("path"), R"(read_instance(path) -> Instance

Reads an instance file as a conversion reads it.

Parameters
----------
path : str, bytes or os.PathLike

Returns
-------
Instance
    Its header, its readable rows and the messages for the others. Give it to
    :func:`sample_rows` to draw exactly what :func:`sample` draws for the file.

Raises
------
OSError
    The file cannot be read (``errno`` says why; the message names the file).
ValueError
    The file is a sample file, not an instance file.
)");
}

}  // namespace samplegen_python
