/*
 * Test helpers for scratch folders and file contents. A TempDir makes a new folder under the
 * system temporary folder and deletes it, with everything in it, when it is destroyed. The free
 * functions write, read and list files, split CR LF text and build instance files that start with
 * ten header lines.
 */
#include "test_files.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace sampling::testing {

#ifdef _WIN32

// create_directory returns false when the name already exists, so up to 100 random names are tried
// before giving up with an exception.
TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("samplegen-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder");
}

#else

TempDir::TempDir() {
  // mkdtemp fills in the trailing XXXXXX in place and creates the folder, so afterwards pattern
  // holds the path it made.
  std::string pattern = (std::filesystem::temp_directory_path() / "samplegen-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

#endif

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode writes the line ends as given, so tests can mix CR LF and LF in one file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ListFolder(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted because directory_iterator gives no fixed order, which lets tests compare the result
  // with a literal list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> LeftoverTemporaries(const std::filesystem::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    // Matches at any depth, folders included, on the name alone.
    if (name.starts_with(".") && name.ends_with(".tmp")) found.push_back(entry.path().string());
  }
  return found;
}

std::vector<std::string> SplitCrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\r\nb\r\n" and "a\r\nb" both give {"a", "b"}, and an empty text gives no lines. A lone LF
  // stays inside its line.
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string InstanceText(const std::vector<std::string>& rows) {
  std::string text;
  // The ten header lines are h1 to h10, one per line, before the given rows.
  for (int i = 1; i <= 10; ++i) text += "h" + std::to_string(i) + "\n";
  for (const auto& row : rows) text += row + "\n";
  return text;
}

}  // namespace sampling::testing
