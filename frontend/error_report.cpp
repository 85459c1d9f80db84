#include "frontend/error_report.h"

#include "frontend/file_rules.h"
#include "sampling/platform/native_path.h"

namespace frontend {

std::string ApplicationTitle(const std::filesystem::path& executable) {
  std::string name = sampling::PathText(executable.filename());
  // A path written with the other platform's separator still names its file.
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) {
    name.erase(0, slash + 1);
  }
  name = name.substr(0, name.find('.'));
  return KeepFirstLowerRest(name);
}

std::string ReportText(std::string_view errorText) {
  std::string text(errorText);
  // Every byte of a character beyond ASCII comes after ".", as the character does.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text.push_back('.');
  return text;
}

}  // namespace frontend
