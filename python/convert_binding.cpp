/*
 * Implements samplegen.convert: Convert turns its Python arguments into a RunPlan and a starting
 * RandomStream, runs RunBatch with the GIL released, then turns what the run reported into a
 * Conversion object, warnings or a raised exception. PythonRunObserver receives the run's reports,
 * keeping per-file results and messages, counting rows and samples, and calling
 * PythonInterrupt::Poll, whose callback is the only route to the progress callable. FailureOf and
 * RaiseFailure map the exception stored in a failed outcome to MemoryError, OSError or
 * RuntimeError. BindConvert registers Progress, Conversion and convert.
 */
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "arguments.h"
#include "bindings.h"
#include "python_interrupt.h"
#include "python_text.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/files/file_error.h"
#include "sampling/platform/native_path.h"

namespace samplegen_python {
namespace {

// What the progress callback is given.
struct ProgressObject {
  std::size_t fileIndex = 0;
  std::size_t fileCount = 0;
  py::object file;
  std::int64_t rowsWritten = 0;     // in the file under way
  std::int64_t samplesWritten = 0;  // in the whole call
};

// samplegen.Conversion: what convert did.
struct ConversionObject {
  py::list sampleFiles;
  py::list rows;
  std::int64_t rowsWritten = 0;
  int filesWritten = 0;
  int filesWithoutRows = 0;
  py::list messages;
  bool streamCameRound = false;
};

// The run's reports, kept for Python; the progress callback is called from Poll.
class PythonRunObserver : public sampling::RunObserver {
 public:
  // files is held by reference, so the vector must outlive the observer; results_ gets one empty
  // slot per file, filled by FileDone.
  PythonRunObserver(const std::vector<std::string>& files, PythonInterrupt& interrupt)
      : files_(files), interrupt_(interrupt), results_(files.size()) {}

  void FileStarted(std::size_t index, const std::string&) override {
    // The end of the file before: its done may come after this start (a batch's commit).
    if (index > 0) interrupt_.Poll(true);
    file_ = index;
    rows_ = 0;
    // The first Poll above runs while file_ and rows_ still describe the previous file, so its
    // progress shows that file's final row count; this one, after the reset, shows the new file
    // with 0 rows.
    interrupt_.Poll(true);
  }
  // Each message is tagged with the file under way when it arrives; Convert later turns that index
  // into the file's path.
  void Message(const std::string& line) override { messages_.emplace_back(file_, line); }
  void RowDone() override { ++rows_; }
  // Unlike rows_, this total is never reset, so it covers the whole call.
  void SamplesWritten(std::int64_t count) override { samples_ += count; }
  void StreamCameRound() override { cameRound_ = true; }
  bool InterruptRequested() override { return interrupt_.Poll(); }
  void FileDone(std::size_t index, const sampling::ConversionResult& result) override {
    // A file the run never finished keeps an empty slot, which Convert reports as None and 0 rows.
    results_[index] = result;
    interrupt_.Poll(true);
  }

  // With the GIL.
  ProgressObject Progress() const {
    // Needs the GIL because PathResult builds a Python object; in this file it is called only from
    // the interrupt callback in Convert.
    return {file_, files_.size(), PathResult(files_[file_]), rows_, samples_};
  }
  const std::vector<std::optional<sampling::ConversionResult>>& Results() const { return results_; }
  const std::vector<std::pair<std::size_t, std::string>>& Messages() const { return messages_; }
  bool CameRound() const { return cameRound_; }

 private:
  const std::vector<std::string>& files_;
  PythonInterrupt& interrupt_;
  std::vector<std::optional<sampling::ConversionResult>> results_;
  std::vector<std::pair<std::size_t, std::string>> messages_;
  std::size_t file_ = 0;
  std::int64_t rows_ = 0;
  std::int64_t samples_ = 0;
  bool cameRound_ = false;
};

// The kind of error that ended a run, which its outcome gives as text only.
struct RunFailure {
  bool fileError = false;
  int code = 0;
  bool memory = false;
};

// What kind of error ended a run, from what was thrown (in a conversion or a commit).
RunFailure FailureOf(const std::exception_ptr& thrown) {
  RunFailure failure;
  // An empty pointer, like any exception other than the two caught below, leaves every field
  // false, which RaiseFailure turns into RuntimeError.
  if (!thrown) return failure;
  try {
    std::rethrow_exception(thrown);
  } catch (const sampling::FileError& error) {
    failure = {.fileError = true, .code = error.code()};
  } catch (const std::bad_alloc&) {
    failure.memory = true;
  } catch (...) {
  }
  return failure;
}

[[noreturn]] void RaiseFailure(const RunFailure& failure, const std::string& text) {
  if (failure.memory) {
    PyErr_NoMemory();
    throw py::error_already_set();
  }
  // An OSError built from (code, text) gets its errno and strerror attributes from the pair; a
  // FileError with code 0 gets a message only.
  if (failure.fileError && failure.code != 0) {
    const py::tuple arguments = py::make_tuple(failure.code, text);
    PyErr_SetObject(PyExc_OSError, arguments.ptr());
    throw py::error_already_set();
  }
  if (failure.fileError) {
    PyErr_SetString(PyExc_OSError, text.c_str());
    throw py::error_already_set();
  }
  throw std::runtime_error(text);
}

ConversionObject Convert(py::object paths, py::object n, py::object maximum, py::object saveMode,
                         py::object stream, py::object seed, py::object replication,
                         py::object threads, py::object progress) {
  std::vector<std::string> files;
  // A single path becomes a one-file list; anything else is iterated, each item checked by
  // PathArgument.
  if (IsOnePath(paths)) {
    files.push_back(PathArgument(paths));
  } else {
    for (const py::handle path : py::iter(paths)) files.push_back(PathArgument(path));
  }
  const StreamChoice choice = StreamArgument(stream, seed, replication);
  if (!progress.is_none() && !PyCallable_Check(progress.ptr())) {
    throw py::type_error("progress must be callable");
  }
  sampling::RunPlan plan;
  plan.names = files;
  plan.saveMode = SaveModeArgument(saveMode);
  // Every argument is checked before RunBatch starts, so a bad setting raises before any file is
  // read or written; designated initializers are evaluated in order, so n is checked before
  // maximum and maximum before threads.
  plan.settings = sampling::RunSettings{.NumSamples = SampleCountArgument(n),
                                        .MaxDuration = MaximumArgument(maximum),
                                        .Threads = ThreadsArgument(threads, 2),
                                        .Stream = choice.kind,
                                        .TypeSeed = choice.seed,
                                        .Replication = choice.replication};
  // A given RunStream is copied, and the copy is written back only after a run that neither failed
  // nor was interrupted, so such a run leaves the RunStream's state as it was. Without one, a
  // fresh stream starts from the seed, which StreamArgument keeps within 32 bits for the run's
  // stream.
  sampling::RandomStream runStream =
      choice.runStream ? choice.runStream->stream
                       : sampling::RandomStream(static_cast<std::uint32_t>(choice.seed));

  // interrupt must exist before observer, which holds a reference to it, while its callback needs
  // observer; this pointer breaks the cycle, staying null until the observer is built, and the
  // callback skips progress while it is null.
  const PythonRunObserver* reporter = nullptr;
  PythonInterrupt interrupt([&] {
    if (!progress.is_none() && reporter) progress(reporter->Progress());
  });
  PythonRunObserver observer(files, interrupt);
  reporter = &observer;
  sampling::RunOutcome outcome;
  {
    // The GIL comes back when this scope ends, before the outcome is read or any Python object is
    // built.
    const py::gil_scoped_release release;
    outcome = sampling::RunBatch(plan, runStream, observer);
  }
  if (outcome.interrupted) {
    // If Rethrow returns without raising, the interruption is reported as KeyboardInterrupt.
    interrupt.Rethrow();
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  }
  // A non-empty error text marks a failed run; the stored exception only picks the Python type.
  if (!outcome.error.empty()) RaiseFailure(FailureOf(outcome.failure), outcome.error);
  if (choice.runStream) choice.runStream->stream = runStream;

  ConversionObject result;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::optional<sampling::ConversionResult>& done = observer.Results()[i];
    // A refused file gives None, as does a file with no result, whose rows entry is then 0.
    const bool written = done && !done->refused;
    result.sampleFiles.append(written ? py::object(PathResult(sampling::PathText(done->samplePath)))
                                      : py::none());
    result.rows.append(done ? done->rowsWritten : 0);
    if (done && done->rowsWritten == 0) {
      const std::string text =
          PathResult(files[i]).cast<std::string>() + ": " +
          (done->refused ? sampling::kSampleFileRefused : sampling::kNoRowRead);
      // PyErr_WarnEx returns nonzero when a warnings filter turns the warning into an exception,
      // which is then raised from here.
      if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0) throw py::error_already_set();
    }
  }
  for (const auto& [index, message] : observer.Messages()) {
    result.messages.append(py::make_tuple(PathResult(files[index]), FileText(message)));
  }
  result.rowsWritten = outcome.rowsWritten;
  result.filesWritten = outcome.filesWritten;
  result.filesWithoutRows = outcome.filesWithoutRows;
  result.streamCameRound = observer.CameRound();
  return result;
}

}  // namespace

void BindConvert(py::module_& module) {
  py::class_<ProgressObject>(module, "Progress", R"(
Where a conversion is, as :func:`convert` tells its ``progress`` callback.

Attributes
----------
file_index : int
    The file under way, from 0.
file_count : int
file : str
rows_written : int
    Sample lines written to its sample file so far.
samples_written : int
    Sample values written in the whole call so far.
)")
      .def_readonly("file_index", &ProgressObject::fileIndex)
      .def_readonly("file_count", &ProgressObject::fileCount)
      .def_readonly("file", &ProgressObject::file)
      .def_readonly("rows_written", &ProgressObject::rowsWritten)
      .def_readonly("samples_written", &ProgressObject::samplesWritten)
      .def("__repr__", [](const ProgressObject& self) {
        // fileIndex + 1, so the first of three files reads "file 1 of 3".
        return "<samplegen.Progress file " + std::to_string(self.fileIndex + 1) + " of " +
               std::to_string(self.fileCount) + ", " + std::to_string(self.rowsWritten) +
               " rows, " + std::to_string(self.samplesWritten) + " samples>";
      });

  py::class_<ConversionObject>(module, "Conversion", R"(
What :func:`convert` wrote.

Attributes
----------
sample_files : list of str or None
    Each file's sample file, as ``samplegen`` names it; None for a sample file given
    as an instance (refused).
rows : list of int
    Each file's sample lines.
rows_written, files_written, files_without_rows : int
messages : list of (str, str)
    (file, message) for every row that could not be read or sampled and every other
    message of the run, in order.
stream_came_round : bool
    The run's stream drew 2**32 uniforms: later samples repeat earlier ones.
)")
      .def_readonly("sample_files", &ConversionObject::sampleFiles)
      .def_readonly("rows", &ConversionObject::rows)
      .def_readonly("rows_written", &ConversionObject::rowsWritten)
      .def_readonly("files_written", &ConversionObject::filesWritten)
      .def_readonly("files_without_rows", &ConversionObject::filesWithoutRows)
      .def_readonly("messages", &ConversionObject::messages)
      .def_readonly("stream_came_round", &ConversionObject::streamCameRound)
      .def("__repr__", [](const ConversionObject& self) {
        return "<samplegen.Conversion: " + std::to_string(self.filesWritten) + " files, " +
               std::to_string(self.rowsWritten) + " rows, " +
               std::to_string(py::len(self.messages)) + " messages>";
      });

  // Everything after maximum is keyword-only; threads None becomes 2 through ThreadsArgument's
  // fallback, and seed None keeps the stream's start state.
  module.def("convert", &Convert, py::arg("paths"), py::arg("n"), py::arg("maximum"), py::kw_only(),
             py::arg("save_mode") = "shared", py::arg("stream") = "run",
             py::arg("seed") = py::none(), py::arg("replication") = 0,
             py::arg("threads") = py::none(), py::arg("progress") = py::none(),
             R"(convert(paths, n, maximum, *, save_mode="shared", stream="run", seed=None,
        replication=0, threads=None, progress=None) -> Conversion

Writes the sample files of instance files, as ``samplegen`` does.

The same files, byte for byte, as ``samplegen -n N -m MAXIMUM -s SAVE_MODE`` with the
same stream and seed, converted in the order given from one stream; every file before
an error keeps its sample file. The GIL is released while it works; Ctrl+C ends it
within a block of samples, as the program's Ctrl+C does: the file under way gets no
sample file (an earlier one of that name is kept), and KeyboardInterrupt is raised.

Parameters
----------
paths : str, bytes, os.PathLike, or a sequence of them
n : int
    Samples per surgery type, 0 to 2**31 - 1.
maximum : float
    The maximum duration in minutes, exclusive.
save_mode : {"shared", "here", "per-instance"} or {2, 0, 1}, default "shared"
    Where the sample files go: ``Samples`` beside each file, beside each file itself,
    or ``Samples_<name>`` beside it.
stream, seed, replication
    As for :func:`sample`.
threads : int, optional
    ``samplegen -j``: 2 by default (one thread reads and draws ahead while the other
    writes). The files are the same for any number.
progress : callable, optional
    Called with a :class:`Progress` as each file starts and ends and about every
    50 ms in between. An exception it raises ends the conversion as Ctrl+C does and
    is raised again.

Returns
-------
Conversion

Raises
------
OSError
    A file cannot be read or written (``errno`` says why; the message names it).
ValueError
    A setting out of range.
KeyboardInterrupt
    Ctrl+C.

Warns
-----
UserWarning
    A file that got no sample line: a sample file given as an instance, or no row read.
)");
}

}  // namespace samplegen_python
