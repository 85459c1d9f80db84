/*
 * Helpers for the fault-injection tests. ScratchFolder makes a fresh folder with mkdtemp and
 * removes it, with everything in it, when destroyed. WriteFile and ReadFile move bytes in binary
 * mode. LeftoverTemporaries lists dotted ".tmp" names anywhere below a root. InstanceText builds
 * instance text: ten header lines, then the rows.
 */
#include "scratch_files.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace faults {

ScratchFolder::ScratchFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "samplegen-faults-XXXXXX").string();
  // mkdtemp fills in the XXXXXX inside the buffer itself, so pattern then holds the name of the
  // folder it made.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload is used so that a failed removal never throws from the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // One check after the write catches both a file that could not be opened and a write that
  // failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as "<missing>" instead of throwing, so a comparison shows
  // that the file is absent.
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> LeftoverTemporaries(const std::filesystem::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".tmp")) found.push_back(entry.path().string());
  }
  return found;
}

std::string InstanceText(const std::vector<std::string>& rows) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "header " + std::to_string(i) + "\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace faults
