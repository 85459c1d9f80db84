/*
 * Exposes duration fitting to Python in two ways. fit groups an in-memory array of durations by
 * optional type names into an ObservedTable with a counting sort. fit_file reads observed tables
 * from files through an ObservedTableReader that collects messages on skipped lines. Both then
 * call FitTypes, which fits each type with the GIL released and stops between types on Ctrl+C, and
 * both wrap each DurationFit with its name as a TypeFit. TypeFit's properties turn NaN figures and
 * estimates of unfitted types into None, while Fit adds the files, messages, column names and line
 * counts of a file fit and acts as a sequence of its TypeFits.
 */
#include <pybind11/numpy.h>

#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "bindings.h"
#include "python_interrupt.h"
#include "python_text.h"
#include "sampling/fit/duration_fit.h"
#include "sampling/fit/fit_output.h"
#include "sampling/fit/observed_table.h"
#include "sampling/platform/native_path.h"

namespace samplegen_python {
namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

// samplegen.TypeFit: one surgery type's fit, the figures of a line of the report.
struct TypeFitObject {
  // None when fit was called without types, else the type name as FileText decodes it.
  py::object name;
  // The engine's whole result for the type; every TypeFit property reads from it on access.
  sampling::DurationFit fit;
};

// samplegen.Fit: the fits of the types of observed tables, and the messages on their lines.
struct FitObject {
  py::list files = py::list();
  py::list records = py::list();
  py::list messages = py::list();
  // The name of the method asked for; the method a type actually used is TypeFit.method.
  std::string method;
  // These two hold the reader's column texts, read once after every file has been read.
  py::str typeColumns;
  py::str durationColumn;
  // Reader totals summed over all the files, not per file.
  std::uint64_t linesUsed = 0;
  std::uint64_t linesSkipped = 0;
};

// None where the report writes NA: a figure that is not defined.
py::object Figure(double value) {
  // NaN is the engine's mark for an undefined figure, such as the sd of a single observation.
  if (std::isnan(value)) return py::none();
  return py::float_(value);
}

py::object FittedFigure(const TypeFitObject& self, double value) {
  // An unfitted type's estimates are None whatever values the fit holds.
  return self.fit.fitted ? Figure(value) : py::none();
}

py::object ShiftEnd(const TypeFitObject& self, const sampling::IntervalEnd& end) {
  // None in three cases: the type is unfitted, its fit has no shift interval, or this end is open;
  // otherwise the end's value, which Figure still maps to None if it is NaN.
  if (!self.fit.fitted || !self.fit.hasShiftInterval || end.open) return py::none();
  return Figure(end.value);
}

std::string MethodText(const TypeFitObject& self) {
  // An unfitted type reports "none" instead of the name of the method that was asked for.
  return self.fit.fitted ? std::string(sampling::FitMethodName(self.fit.method)) : "none";
}

sampling::FitMethod MethodArgument(py::handle method) {
  // Only a str is accepted; bytes or any other type raises TypeError naming that type.
  if (!PyUnicode_Check(method.ptr())) {
    throw py::type_error("method must be a str, not " +
                         std::string(Py_TYPE(method.ptr())->tp_name));
  }
  const std::string text = method.cast<std::string>();
  // ParseFitMethod gives an empty optional for an unknown name, and that becomes a ValueError
  // listing the accepted names.
  if (const auto parsed = sampling::ParseFitMethod(text)) return *parsed;
  throw py::value_error("unknown method \"" + text +
                        "\": use auto, local-ml, moments or two-parameter");
}

// A column's name as a file's header holds it.
std::string ColumnArgument(py::handle column, const char* argument) {
  // The caller's argument name is put into each message, so the same check serves both type and
  // duration.
  if (!PyUnicode_Check(column.ptr()) && !PyBytes_Check(column.ptr())) {
    throw py::type_error(std::string(argument) + " must name columns with str or bytes, not " +
                         Py_TYPE(column.ptr())->tp_name);
  }
  std::string name = NameArgument(column);
  // An empty name is refused, so it can never be confused with asking for the default column.
  if (name.empty()) throw py::value_error(std::string(argument) + " names an empty column");
  return name;
}

sampling::ObservedColumns ColumnsArgument(py::handle type, py::handle duration) {
  sampling::ObservedColumns columns;
  // A single str or bytes is checked first as one column; both are iterable and would otherwise be
  // split into characters or byte values.
  if (PyUnicode_Check(type.ptr()) || PyBytes_Check(type.ptr())) {
    columns.type.push_back(ColumnArgument(type, "type"));
  } else if (!type.is_none()) {
    for (const py::handle column : py::iter(type))
      columns.type.push_back(ColumnArgument(column, "type"));
    if (columns.type.empty()) throw py::value_error("type names no column");
  }
  // The duration column is set only when one is given; otherwise the reader picks it.
  if (!duration.is_none()) columns.duration = ColumnArgument(duration, "duration");
  return columns;
}

// Fits every type of the table, without the GIL; Ctrl+C ends it between two types.
std::vector<sampling::DurationFit> FitTypes(sampling::ObservedTable& table,
                                            sampling::FitMethod method) {
  // Poll is checked before each type, so a fit already under way completes and fits holds only the
  // types finished; Rethrow runs after the GIL is held again.
  PythonInterrupt interrupt;
  std::vector<sampling::DurationFit> fits;
  // Reserving avoids reallocation inside the loop, which runs without the GIL.
  fits.reserve(table.TypeCount());
  {
    const py::gil_scoped_release release;
    for (std::size_t type = 0; type < table.TypeCount() && !interrupt.Poll(); ++type)
      fits.push_back(sampling::FitDurations(table.Durations(type), method));
  }
  interrupt.Rethrow();
  return fits;
}

// The durations grouped by type name in order of first appearance; one unnamed type
// without names.
sampling::ObservedTable GroupedDurations(const DoubleArray& durations, py::handle types) {
  // forcecast has already converted the values to double; only the dimension count is left to
  // check.
  if (durations.ndim() != 1) throw py::value_error("durations must have one dimension");
  const std::size_t count = static_cast<std::size_t>(durations.shape(0));
  const double* values = durations.data();
  // Every value is checked before any grouping, and the error names the first bad index, e.g.
  // "durations[2] nan is not finite".
  for (std::size_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) {
      throw py::value_error("durations[" + std::to_string(i) + "] " +
                            py::repr(py::float_(values[i])).cast<std::string>() + " is not finite");
    }
  }
  sampling::ObservedTable table;
  std::vector<std::uint32_t> typeOf(count, 0);
  if (types.is_none()) {
    // Without types, every duration belongs to type 0 (typeOf is all 0) under one empty name; with
    // no durations, no type is made and nothing is fitted.
    if (count > 0) table.names.emplace_back();
  } else {
    // A lone name is refused because iterating it would give one type per character.
    if (PyUnicode_Check(types.ptr()) || PyBytes_Check(types.ptr())) {
      throw py::type_error("types must be a sequence of names, not one name");
    }
    std::unordered_map<std::string, std::uint32_t> index;
    std::size_t given = 0;
    for (const py::handle type : py::iter(types)) {
      std::string name = NameArgument(type);
      // Names beyond the durations are still counted but not stored, so a types sequence that is
      // too long reaches the length error instead of writing past typeOf.
      if (given < count) {
        // emplace keeps the index of a name already seen and gives a new name the next index, so
        // indices follow first appearance: types a, b, a give indices 0, 1, 0 and names [a, b].
        const auto [place, added] =
            index.emplace(name, static_cast<std::uint32_t>(table.names.size()));
        if (added) table.names.push_back(std::move(name));
        typeOf[given] = place->second;
      }
      ++given;
    }
    // Too few names fail here as well as too many.
    if (given != count) {
      throw py::value_error("types has " + std::to_string(given) + " names for " +
                            std::to_string(count) + " durations");
    }
  }
  // Counting sort: each type's durations together, in the order given.
  table.offsets.assign(table.names.size() + 1, 0);
  // Traced for typeOf 0, 1, 0: counting gives offsets [0, 2, 1], the prefix sum gives [0, 2, 3],
  // and next starts at [0, 2], so durations d0, d1, d2 land as values [d0, d2, d1], each type's
  // values kept in their given order.
  for (const std::uint32_t type : typeOf) ++table.offsets[type + 1];
  for (std::size_t k = 1; k < table.offsets.size(); ++k) table.offsets[k] += table.offsets[k - 1];
  table.values.resize(count);
  // next holds each type's next free slot in values, starting at that type's offset.
  std::vector<std::size_t> next(table.offsets.begin(), table.offsets.end() - 1);
  for (std::size_t j = 0; j < count; ++j) table.values[next[typeOf[j]]++] = values[j];
  return table;
}

// Fits and names are paired by index; when named is false the names are ignored and each record's
// name is None.
py::list Records(const std::vector<sampling::DurationFit>& fits,
                 const std::vector<std::string>& names, bool named) {
  py::list records;
  for (std::size_t k = 0; k < fits.size(); ++k) {
    records.append(
        TypeFitObject{named ? py::object(FileText(names[k])) : py::object(py::none()), fits[k]});
  }
  return records;
}

py::list Fit(py::object durations, py::object types, py::object method) {
  const sampling::FitMethod chosen = MethodArgument(method);
  // ensure converts any array_like to a contiguous double array, or returns a null array with the
  // Python error set, which the next line raises.
  const DoubleArray array = DoubleArray::ensure(durations);
  if (!array) throw py::error_already_set();
  sampling::ObservedTable table = GroupedDurations(array, types);
  const std::vector<sampling::DurationFit> fits = FitTypes(table, chosen);
  // Records are named only when types were given, so an untyped fit has the name None instead of
  // the empty name.
  return Records(fits, table.names, !types.is_none());
}

FitObject FitFile(py::object paths, py::object type, py::object duration, py::object method) {
  const sampling::FitMethod chosen = MethodArgument(method);
  const sampling::ObservedColumns columns = ColumnsArgument(type, duration);
  std::vector<std::string> files;
  // IsOnePath decides whether paths is a single path; if it were iterated, a single str would
  // become one path per character.
  if (IsOnePath(paths)) {
    files.push_back(PathArgument(paths));
  } else {
    for (const py::handle path : py::iter(paths)) files.push_back(PathArgument(path));
  }
  // An empty sequence of paths is refused before the reader is made.
  if (files.empty()) throw py::value_error("no table of observed durations given");
  std::vector<std::string> messages;
  sampling::ObservedTableReader reader(
      columns, [&messages](const std::string& message) { messages.push_back(message); });
  for (const std::string& file : files) {
    sampling::ObservedTableReader::FileOutcome outcome;
    // The count before each file shows whether that file added any used line.
    const std::uint64_t usedBefore = reader.LinesUsed();
    {
      // The GIL is released only around the read; the callback it may call only appends to a
      // std::vector.
      const py::gil_scoped_release release;
      outcome = reader.Read(sampling::PathFromText(file), file);
    }
    if (outcome == sampling::ObservedTableReader::FileOutcome::kMissingColumn) {
      // A missing column ends the whole call, and the most recently collected message becomes the
      // ValueError's text; the remaining files are not read.
      throw py::value_error(ShownText(FileText(messages.back())));
    }
    // For example "data.csv: no usable line", appended after that file's own messages.
    if (reader.LinesUsed() == usedBefore) messages.push_back(file + ": no usable line");
  }
  // These are taken after every file is read, so the column texts are those of the file read last.
  FitObject result{.method = std::string(sampling::FitMethodName(chosen)),
                   .typeColumns = FileText(reader.TypeColumnText()),
                   .durationColumn = FileText(reader.DurationColumnText()),
                   .linesUsed = reader.LinesUsed(),
                   .linesSkipped = reader.LinesSkipped()};
  for (const std::string& file : files) result.files.append(PathResult(file));
  for (const std::string& message : messages) result.messages.append(FileText(message));
  // Finish gives the table of every file's durations, grouped by type, which is then fitted like
  // the array form.
  sampling::ObservedTable table = reader.Finish();
  const std::vector<sampling::DurationFit> fits = FitTypes(table, chosen);
  // File fits always name their types, since each type comes from its columns.
  result.records = Records(fits, table.names, true);
  return result;
}

// Gives "None" for an undefined figure and the float's repr otherwise.
std::string FigureRepr(const py::object& value) { return py::repr(value).cast<std::string>(); }

}  // namespace

// Registers TypeFit, Fit, fit and fit_file; each TypeFit property is computed from the stored fit
// on every access.
void BindFit(py::module_& module) {
  py::class_<TypeFitObject>(module, "TypeFit", R"(
One surgery type's shifted lognormal fitted to its observed durations, with the figures
of its line in the report of ``samplegen --fit``.

Attributes
----------
name : str or None
    The surgery type (None for :func:`fit` without types).
n : int
    Its observations.
min, median, mean, sd, skewness : float or None
    The durations' figures: central moments with divisor n, sd with divisor n - 1;
    None where not defined (sd of one observation, skewness of equal ones).
method : str
    The method the estimates come from: "local-ml", "moments", "two-parameter", or
    "none" when the type is not fitted.
mu, sigma, shift : float or None
    The estimates (None when not fitted): mu and sigma are the mean and standard
    deviation of ln(duration - shift). Full doubles, as the instance file holds them.
shift_low95, shift_high95 : float or None
    The shift's 95% profile-likelihood interval; None for an open end, for the
    two-parameter fit (which has none) and when not fitted.
median_low95, median_high95 : float or None
    The median duration's distribution-free 95% interval.
shapiro_wilk_p : float or None
    The Shapiro-Wilk p-value of ln(duration - shift); None above 5000 observations and
    when not fitted.
note : str
    Why the fit is as it is, as the report writes it; empty for nothing to note.
fitted : bool
    False below 3 observations, or when no method can fit the durations.
)")
      .def_readonly("name", &TypeFitObject::name)
      .def_property_readonly("n", [](const TypeFitObject& self) { return self.fit.n; })
      .def_property_readonly("min",
                             [](const TypeFitObject& self) { return Figure(self.fit.minimum); })
      .def_property_readonly("median",
                             [](const TypeFitObject& self) { return Figure(self.fit.median); })
      .def_property_readonly("mean",
                             [](const TypeFitObject& self) { return Figure(self.fit.mean); })
      .def_property_readonly("sd", [](const TypeFitObject& self) { return Figure(self.fit.sd); })
      .def_property_readonly("skewness",
                             [](const TypeFitObject& self) { return Figure(self.fit.skewness); })
      .def_property_readonly("method", &MethodText)
      .def_property_readonly(
          "mu", [](const TypeFitObject& self) { return FittedFigure(self, self.fit.mu); })
      .def_property_readonly(
          "sigma", [](const TypeFitObject& self) { return FittedFigure(self, self.fit.sigma); })
      .def_property_readonly(
          "shift", [](const TypeFitObject& self) { return FittedFigure(self, self.fit.shift); })
      .def_property_readonly(
          "shift_low95",
          [](const TypeFitObject& self) { return ShiftEnd(self, self.fit.shiftLow); })
      .def_property_readonly(
          "shift_high95",
          [](const TypeFitObject& self) { return ShiftEnd(self, self.fit.shiftHigh); })
      .def_property_readonly("median_low95",
                             [](const TypeFitObject& self) { return Figure(self.fit.medianLow); })
      .def_property_readonly("median_high95",
                             [](const TypeFitObject& self) { return Figure(self.fit.medianHigh); })
      .def_property_readonly(
          "shapiro_wilk_p",
          [](const TypeFitObject& self) { return FittedFigure(self, self.fit.shapiroWilkP); })
      .def_property_readonly(
          "note", [](const TypeFitObject& self) { return sampling::FitNoteText(self.fit.notes); })
      .def_property_readonly("fitted", [](const TypeFitObject& self) { return self.fit.fitted; })
      .def("__repr__", [](const TypeFitObject& self) {
        // Estimates go through FittedFigure, so an unfitted type shows None for mu, sigma and
        // shift.
        return "<samplegen.TypeFit " + ShownText(py::repr(self.name)) + ": n " +
               std::to_string(self.fit.n) + ", " + MethodText(self) + ", mu " +
               FigureRepr(FittedFigure(self, self.fit.mu)) + ", sigma " +
               FigureRepr(FittedFigure(self, self.fit.sigma)) + ", shift " +
               FigureRepr(FittedFigure(self, self.fit.shift)) + ">";
      });

  py::class_<FitObject>(module, "Fit", R"(
The fits of :func:`fit_file`, a sequence of :class:`TypeFit`: one per surgery type in
order of first appearance, as ``samplegen --fit`` writes its rows and report.

Attributes
----------
files : list of str
records : list of TypeFit
messages : list of str
    ``"FILE:LINE: message"`` for each line skipped, and ``"FILE: no usable line"`` for
    a file that gave none, as ``samplegen --fit`` says them.
method : str
    The method asked for.
type_columns, duration_column : str
    The header names of the columns read (in the file read last).
lines_used, lines_skipped : int
)")
      .def_readonly("files", &FitObject::files)
      .def_readonly("records", &FitObject::records)
      .def_readonly("messages", &FitObject::messages)
      .def_readonly("method", &FitObject::method)
      .def_readonly("type_columns", &FitObject::typeColumns)
      .def_readonly("duration_column", &FitObject::durationColumn)
      .def_readonly("lines_used", &FitObject::linesUsed)
      .def_readonly("lines_skipped", &FitObject::linesSkipped)
      .def("__len__", [](const FitObject& self) { return py::len(self.records); })
      .def("__getitem__",
           [](const FitObject& self, py::object index) { return py::object(self.records[index]); })
      .def("__iter__", [](const FitObject& self) { return py::iter(self.records); })
      .def("__repr__", [](const FitObject& self) {
        // Counts come from the stored lists and totals, with no extra state kept for the repr.
        return "<samplegen.Fit of " + std::to_string(py::len(self.files)) +
               " file(s): " + std::to_string(py::len(self.records)) + " types, " +
               std::to_string(self.linesUsed) + " lines used, " +
               std::to_string(self.linesSkipped) + " skipped>";
      });

  // fit returns a plain list of TypeFit, not a Fit object, since there are no files, messages or
  // line counts to carry.
  module.def("fit", &Fit, py::arg("durations"), py::arg("types") = py::none(),
             py::arg("method") = "auto",
             R"(fit(durations, types=None, method="auto") -> list[TypeFit]

Fits a shifted lognormal to each surgery type's observed durations, as
``samplegen --fit`` does.

Parameters
----------
durations : array_like of float
    The observed minutes, finite (one dimension).
types : sequence of str or bytes, optional
    Each duration's surgery type (a str counts as its UTF-8 bytes, surrogateescape).
    Without it the durations are one type, named None.
method : str
    "auto" (the profile-likelihood shift when the skewness is above 0.35, else shift
    0), "local-ml", "moments" (Cohen and Whitten) or "two-parameter".

Returns
-------
list of TypeFit
    One per type, in order of first appearance. The GIL is released while fitting;
    Ctrl+C ends a long fit between two types.

Raises
------
ValueError
    An unknown method, a duration that is not finite, types of another length.
)");

  // Every argument except paths defaults, leaving the choice of columns to the reader.
  module.def("fit_file", &FitFile, py::arg("paths"), py::arg("type") = py::none(),
             py::arg("duration") = py::none(), py::arg("method") = "auto",
             R"(fit_file(paths, type=None, duration=None, method="auto") -> Fit

Reads tables of observed durations as ``samplegen --fit`` reads them (CSV or
tab-separated, a header line in each; several files are one table) and fits each
surgery type.

Parameters
----------
paths : str, bytes, os.PathLike or a sequence of them
type : str, bytes or a sequence of them, optional
    The column, or the columns joined with " / ", that make the type (default: the
    first column). A str is one column's name: it is not split at commas.
duration : str or bytes, optional
    The column of the minutes (default: one named "duration" or "minutes" in any letter
    case, else the last column).
method : str
    As for :func:`fit`.

Returns
-------
Fit
    A sequence of :class:`TypeFit`, with the messages on the lines skipped.

Raises
------
OSError
    A file cannot be read (``errno`` says why; the message names the file).
ValueError
    An unknown method, or a column asked for that a file's header does not have.
)");
}

}  // namespace samplegen_python
