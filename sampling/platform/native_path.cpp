#include "sampling/platform/native_path.h"

#ifdef _WIN32
#include "sampling/platform/windows_text.h"
#endif

namespace sampling {

#ifdef _WIN32

std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(WideFromUtf8(text));
}

std::string PathText(const std::filesystem::path& path) {
  return Utf8FromWide(std::filesystem::path(path).make_preferred().native());
}

#else

std::filesystem::path PathFromText(std::string_view text) {
  return std::filesystem::path(std::string(text));
}

std::string PathText(const std::filesystem::path& path) { return path.native(); }

#endif

}  // namespace sampling
