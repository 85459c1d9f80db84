/*
 * Binds sample and sample_rows, which draw durations for instance files or for rows given in
 * Python, and binds the Samples and RunStream classes they return and accept. A call first checks
 * every argument with the GIL held (CheckCall) and picks its starting run stream. It then releases
 * the GIL to read and draw each table, polling a PythonInterrupt so that Ctrl+C can stop the work.
 * Only after the GIL is back is any pending exception raised, a RunStream moved on, and each drawn
 * table turned into a Samples object. Each Samples object's values array takes over the drawn
 * memory without a copy. One run stream carries on from file to file, so several files draw as one
 * program run would.
 */
#include <pybind11/numpy.h>

#include <thread>

#include "arguments.h"
#include "bindings.h"
#include "instance.h"
#include "python_text.h"
#include "sample_draw.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/text/sample_format.h"

namespace samplegen_python {
namespace {

// samplegen.Samples: the sample lines of one instance file or one set of rows.
struct SamplesObject {
  py::object path;  // str, or None for rows given in Python
  py::array values;
  // One int64 per row of values, in the same order.
  py::array lines;
  py::list names;
  py::list messages;
  std::string stream;
  std::uint64_t seed = 0;
  // The exclusive maximum duration that the draw used.
  double maximum = 0.0;
};

// The values as a numpy array that owns them: no copy.
py::array ValuesArray(SampleTable& samples) {
  // One row of the array for each drawn sample line. Refused rows have no row here.
  const auto rows = static_cast<py::ssize_t>(samples.lines.size());
  const py::ssize_t n = samples.numSamples;
  // Ownership moves to the capsule. The SampleTable's unique_ptr no longer frees the memory; numpy
  // frees it through SampleRoomFree when the last reference goes. SampleRoom used malloc or
  // aligned_alloc, so free is the matching release.
  double* values = samples.values.release();
  const py::capsule owner(values, [](void* data) { SampleRoomFree()(static_cast<double*>(data)); });
  // Strides are in bytes. For example, 3 lines x 5 samples gives shape (3, 5) and strides (40, 8).
  // With no values, SampleRoom still allocated room for one double, so the pointer is not null.
  return py::array_t<double>(
      {rows, n},
      {n * static_cast<py::ssize_t>(sizeof(double)), static_cast<py::ssize_t>(sizeof(double))},
      values, owner);
}

// samples is taken by non-const reference because ValuesArray empties samples.values.
SamplesObject MakeSamples(const std::string* path, SampleTable& samples, const StreamChoice& choice,
                          double maximum) {
  SamplesObject result;
  // A null path, used for rows given in Python, becomes None.
  result.path = path ? py::object(PathResult(*path)) : py::none();
  result.values = ValuesArray(samples);
  py::array_t<std::int64_t> lines(static_cast<py::ssize_t>(samples.lines.size()));
  // The line numbers live in a std::vector, so unlike values they are copied into the array.
  std::copy(samples.lines.begin(), samples.lines.end(), lines.mutable_data());
  result.lines = lines;
  // Decoded with surrogateescape, so name bytes that are not UTF-8 are kept and can be encoded
  // back.
  for (const std::string& name : samples.names) result.names.append(FileText(name));
  for (const std::string& message : samples.messages) result.messages.append(FileText(message));
  result.stream = StreamName(choice.kind);
  result.seed = choice.seed;
  result.maximum = maximum;
  return result;
}

// What a sample of tables is asked for, checked with the GIL.
struct SampleCall {
  DrawSettings settings;
  StreamChoice choice;
};

SampleCall CheckCall(py::handle n, py::handle maximum, py::handle stream, py::handle seed,
                     py::handle replication, py::handle threads) {
  SampleCall call;
  // Each Argument function checks its own value and raises with the GIL held, before any file is
  // read or any value drawn.
  call.settings.numSamples = SampleCountArgument(n);
  call.settings.maxDuration = MaximumArgument(maximum);
  // StreamArgument gives the stream kind, seed and replication together; a RunStream passed as
  // stream also sets runStream.
  call.choice = StreamArgument(stream, seed, replication);
  call.settings.seed = call.choice.seed;
  call.settings.replication = call.choice.replication;
  // hardware_concurrency may report 0 when it cannot tell, so at least 1 is passed on as the core
  // count.
  const auto cores = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  call.settings.threads = ThreadsArgument(threads, cores);
  return call;
}

SampleTable DrawTable(const RowTable& table, const SampleCall& call, sampling::RandomStream& stream,
                      PythonInterrupt& interrupt) {
#if SAMPLEGEN_PYTHON_TYPE_STREAM
  // The type stream draws each row from its own key. The run stream passed in is left untouched.
  if (call.choice.kind == sampling::StreamKind::kType) {
    return DrawTypeSamples(table, call.settings, interrupt);
  }
#endif
  return DrawRunSamples(table, call.settings, stream, interrupt);
}

// The run's stream a call starts from: a RunStream's, or a fresh one from the seed.
sampling::RandomStream StartingStream(const StreamChoice& choice) {
  // A copy, so the RunStream keeps its state until the call is known to have ended well.
  if (choice.runStream) return choice.runStream->stream;
  // The run stream is seeded with 32 bits, and the docstring allows 0 to 2**32 - 1 for it.
  return sampling::RandomStream(static_cast<std::uint32_t>(choice.seed));
}

// Warns as samplegen says even when quiet: a file of which no row was read.
void WarnNoRowRead(const std::string& path) {
  const std::string text = PathResult(path).cast<std::string>() + ": " + sampling::kNoRowRead;
  // PyErr_WarnEx returns nonzero when the warning becomes an error (for example under -W error).
  // That exception is then raised from here.
  if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0) throw py::error_already_set();
}

py::object SampleFiles(py::object paths, py::object n, py::object maximum, py::object stream,
                       py::object seed, py::object replication, py::object threads) {
  // A single path returns one Samples; a sequence returns a list of them.
  const bool one = IsOnePath(paths);
  std::vector<std::string> files;
  if (one) {
    // Every path is converted before the GIL is released, because converting them needs Python
    // objects.
    files.push_back(PathArgument(paths));
  } else {
    for (const py::handle path : py::iter(paths)) files.push_back(PathArgument(path));
  }
  const SampleCall call = CheckCall(n, maximum, stream, seed, replication, threads);
  sampling::RandomStream runStream = StartingStream(call.choice);
  // With no callback, Poll only runs the pending signal handlers.
  PythonInterrupt interrupt;
  std::vector<SampleTable> tables;
  {
    // Reading and drawing run without the GIL, so other Python threads can run meanwhile. Only the
    // interrupt takes the GIL back, and only briefly.
    const py::gil_scoped_release release;
    for (const std::string& file : files) {
      // The type stream needs each row's count of earlier rows of the same name, so those are
      // counted only for it.
      const bool typeStream = call.choice.kind == sampling::StreamKind::kType;
      // A read error leaves this block with the GIL taken back by release's destructor, and the
      // RunStream untouched.
      tables.push_back(DrawTable(ReadRowTable(file, typeStream), call, runStream, interrupt));
      // After an interrupt, no later file is read. tables can then be shorter than files, but
      // Rethrow raises before the lists are used together.
      if (interrupt.Raised()) break;
    }
  }
  interrupt.Rethrow();
  // Only a call that ended well moves a RunStream on.
  if (call.choice.runStream) call.choice.runStream->stream = runStream;
  py::list results;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SampleTable& table = tables[i];
    // A table that gave no sample line, whether it had no rows or every row was refused, gets
    // kNoRowRead as its last message and a UserWarning.
    if (table.lines.empty()) {
      table.messages.emplace_back(sampling::kNoRowRead);
      WarnNoRowRead(files[i]);
    }
    results.append(py::cast(MakeSamples(&files[i], table, call.choice, call.settings.maxDuration)));
  }
  // One path returns its Samples itself, not a one-element list.
  return one ? results[0] : py::object(results);
}

SamplesObject SampleRows(py::object rows, py::object n, py::object maximum, py::object stream,
                         py::object seed, py::object replication, py::object threads) {
  const std::shared_ptr<const RowTable> table = RowsArgument(rows);
  const SampleCall call = CheckCall(n, maximum, stream, seed, replication, threads);
  sampling::RandomStream runStream = StartingStream(call.choice);
  PythonInterrupt interrupt;
  SampleTable samples;
  {
    const py::gil_scoped_release release;
    // The same draw as for a file, but a result with no lines here gets neither the message nor
    // the warning.
    samples = DrawTable(*table, call, runStream, interrupt);
  }
  interrupt.Rethrow();
  if (call.choice.runStream) call.choice.runStream->stream = runStream;
  // An Instance from read_instance keeps its file's path. Rows given as tuples have an empty path,
  // which gives None.
  const std::string* path = table->path.empty() ? nullptr : &table->path;
  return MakeSamples(path, samples, call.choice, call.settings.maxDuration);
}

std::string SamplesRepr(const SamplesObject& self) {
  // shape(0) is the number of sample lines and shape(1) is n.
  const auto rows = static_cast<std::size_t>(self.values.shape(0));
  const auto n = static_cast<std::size_t>(self.values.shape(1));
  std::string text = "<samplegen.Samples";
  if (!self.path.is_none()) text += " of " + py::repr(self.path).cast<std::string>();
  text += ": " + std::to_string(rows) + " lines x " + std::to_string(n) + " samples, " +
          self.stream + " stream, seed " + std::to_string(self.seed) + ", maximum " +
          py::repr(py::float_(self.maximum)).cast<std::string>() + ">";
  // The first lines and values, in the sample file's digits.
  constexpr std::size_t kShownLines = 8, kShownValues = 6;
  // unchecked skips bounds checks. Both loops stay below the shape because their limits are
  // minimums with the shape.
  const auto values = self.values.unchecked<double, 2>();
  const auto lines = self.lines.unchecked<std::int64_t, 1>();
  for (std::size_t i = 0; i < std::min(rows, kShownLines); ++i) {
    // repr quotes the name, and ShownText turns any surrogate from an undecodable byte into an
    // escape instead of failing.
    text += "\n  " + ShownText(py::repr(self.names[i])) + " (line " +
            std::to_string(lines(static_cast<py::ssize_t>(i))) + "):";
    for (std::size_t j = 0; j < std::min(n, kShownValues); ++j) {
      text += " " + sampling::FormatSample(
                        values(static_cast<py::ssize_t>(i), static_cast<py::ssize_t>(j)));
    }
    // For example, n = 10 shows six values followed by " ...".
    if (n > kShownValues) text += " ...";
  }
  if (rows > kShownLines) text += "\n  ...";
  return text;
}

// Spliced into the docstrings of both sample and sample_rows, so the two describe the stream
// arguments alike.
constexpr const char* kStreamParameters = R"(
stream : {"run", "type"} or RunStream, default "run"
    "run": the run's stream from ``seed``, going on across the files as the
    program's does (``samplegen --seed``). A :class:`RunStream`: that stream, which is
    left where the call leaves it. "type": a stream for every surgery type, addressed by
    its name and the sample's index (``samplegen --stream type``).
seed : int, optional
    Where the stream starts: 0 to 2**32 - 1 for the run's stream, 0 to 2**64 - 1 for
    the type stream. Default 12345.
replication : int, default 0
    The type stream's replication, 0 to 2**32 - 1.
threads : int, optional
    Threads that draw the type stream (default: one per core). The run's stream is
    drawn in order on the calling thread.)";

}  // namespace

// pybind11 moves each returned SamplesObject or RunStreamObject into a new Python object of the
// class bound here.
void BindSamples(py::module_& module) {
  py::class_<SamplesObject>(module, "Samples", R"(
The sample lines of an instance file, or of rows, as its sample file would hold them.

Attributes
----------
values : numpy.ndarray of float64, shape (sample lines, n)
    Every value the very double that the sample file prints (``format_samples`` gives
    its text). ``numpy.asarray(samples)`` gives the same array.
names : list of str
    Each sample line's surgery type.
lines : numpy.ndarray of int64
    Each sample line's row: its line number in the file (from 11), or its index among
    the rows given. Rows that cannot be read or sampled leave no sample line.
messages : list of str
    What a conversion says about the other rows, in file order.
path : str or None
stream : str
seed : int
maximum : float
)")
      .def_readonly("path", &SamplesObject::path)
      .def_readonly("values", &SamplesObject::values)
      .def_readonly("names", &SamplesObject::names)
      .def_readonly("lines", &SamplesObject::lines)
      .def_readonly("messages", &SamplesObject::messages)
      .def_readonly("stream", &SamplesObject::stream)
      .def_readonly("seed", &SamplesObject::seed)
      .def_readonly("maximum", &SamplesObject::maximum)
      .def(
          "__array__",
          [](const SamplesObject& self, py::object dtype, py::object copy) -> py::object {
            // With neither dtype nor copy given, the same array is returned, so writes through it
            // also change values.
            py::object array = self.values;
            // astype returns a new array by default, so the check below then finds it is no longer
            // values and does not copy again.
            if (!dtype.is_none()) array = array.attr("astype")(dtype);
            if (!copy.is_none() && copy.cast<bool>() && array.is(self.values)) {
              array = array.attr("copy")();
            }
            return array;
          },
          py::arg("dtype") = py::none(), py::arg("copy") = py::none())
      .def("__len__", [](const SamplesObject& self) { return self.values.shape(0); })
      .def("__repr__", &SamplesRepr);

  py::class_<RunStreamObject>(module, "RunStream", R"(
The run's random stream, as ``samplegen`` and the window draw from it.

Given as ``stream=`` to :func:`sample`, :func:`sample_rows` or :func:`convert`, it goes
on from where the previous call left it, as the program's stream goes on across runs;
a call that raises leaves it as it was.

Parameters
----------
seed : int, default 12345
    Its start, 0 to 2**32 - 1.

Attributes
----------
seed : int
    Where it started.
state : int
    Its state now: RunStream(state) goes on from here.
)")
      .def(py::init([](py::object seed) {
             RunStreamObject stream;
             // Uses the run stream's own checks and default for the seed; replication is 0 because
             // the run stream has none.
             const StreamChoice choice = StreamArgument(py::str("run"), seed, py::int_(0));
             stream.seed = static_cast<std::uint32_t>(choice.seed);
             stream.stream = sampling::RandomStream(stream.seed);
             return stream;
           }),
           py::arg("seed") = py::none())
      .def_readonly("seed", &RunStreamObject::seed)
      .def_property_readonly("state",
                             [](const RunStreamObject& self) { return self.stream.State(); })
      .def("__copy__", [](const RunStreamObject& self) { return self; })
      .def("__deepcopy__", [](const RunStreamObject& self, py::object) { return self; })
      .def("__eq__",
           [](const RunStreamObject& self, py::object other) {
             // Streams in the same state are equal, whatever seeds they started from. Any other
             // type gives False.
             return py::isinstance<RunStreamObject>(other) &&
                    self.stream == other.cast<const RunStreamObject&>().stream;
           })
      .def("__repr__", [](const RunStreamObject& self) {
        // Shows the current state, not the seed the stream started from.
        return "samplegen.RunStream(" + std::to_string(self.stream.State()) + ")";
      });

  module.def(
      "sample", &SampleFiles, py::arg("paths"), py::arg("n"), py::arg("maximum"), py::kw_only(),
      py::arg("stream") = "run", py::arg("seed") = py::none(), py::arg("replication") = 0,
      py::arg("threads") = py::none(),
      (std::string(
           R"(sample(paths, n, maximum, *, stream="run", seed=None, replication=0, threads=None)
    -> Samples | list[Samples]

Draws the samples that ``samplegen`` writes for instance files, as numpy arrays.

Parameters
----------
paths : str, bytes, os.PathLike, or a sequence of them
    One instance file, or several, drawn in the order given from one stream.
n : int
    Samples per surgery type (``samplegen -n``), 0 to 2**31 - 1.
maximum : float
    The maximum duration in minutes, exclusive (``samplegen -m``).)") +
       kStreamParameters + R"(

Returns
-------
Samples or list of Samples
    One for each file: its sample lines, bit for bit the doubles that its sample file
    of the same settings prints.

Raises
------
OSError
    A file cannot be read (``errno`` says why; the message names the file).
ValueError
    A setting out of range, or a sample file given as an instance.

Warns
-----
UserWarning
    A file from which no row was read (are its columns separated by tabs?).

Examples
--------
>>> s = samplegen.sample("examples/day_surgery.txt", 5, 480)
>>> s.values.shape
(6, 5)
)")
          .c_str());

  module.def(
      "sample_rows", &SampleRows, py::arg("rows"), py::arg("n"), py::arg("maximum"), py::kw_only(),
      py::arg("stream") = "run", py::arg("seed") = py::none(), py::arg("replication") = 0,
      py::arg("threads") = py::none(),
      (std::string(
           R"(sample_rows(rows, n, maximum, *, stream="run", seed=None, replication=0, threads=None)
    -> Samples

Draws samples of rows given in Python, as an instance file of those rows would give.

Parameters
----------
rows : Instance or sequence of (name, mu, sigma, shift)
    An :class:`Instance` from :func:`read_instance`, or rows in table order. A str name
    is taken as its UTF-8 bytes (surrogateescape), bytes as they are: the type stream's
    key is made from them as from a file's first field.
n : int
    Samples per row, 0 to 2**31 - 1.
maximum : float
    The maximum duration in minutes, exclusive.)") +
       kStreamParameters + R"(

Returns
-------
Samples
    ``lines`` are the rows' indices, or their line numbers for an Instance.
)")
          .c_str());
}

}  // namespace samplegen_python
