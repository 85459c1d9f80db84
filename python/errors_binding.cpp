#include "bindings.h"
#include "row_table.h"
#include "sampling/files/file_error.h"

namespace samplegen_python {

void BindErrors(py::module_&) {
  // A file error is an OSError with the system's errno (FileNotFoundError for ENOENT,
  // and so on) and the engine's text, which names the file.
  py::register_exception_translator([](std::exception_ptr error) {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const sampling::FileError& fileError) {
      if (fileError.code() == 0) {
        PyErr_SetString(PyExc_OSError, fileError.what());
        return;
      }
      const py::tuple arguments = py::make_tuple(fileError.code(), fileError.what());
      PyErr_SetObject(PyExc_OSError, arguments.ptr());
    } catch (const SampleFileGiven& refused) {
      PyErr_SetString(PyExc_ValueError, refused.what());
    }
  });
}

}  // namespace samplegen_python
