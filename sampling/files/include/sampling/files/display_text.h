#pragma once

#include <string>
#include <string_view>

namespace sampling {

// Bytes read from a file as UTF-8 text to show: unchanged when they are valid UTF-8,
// otherwise read as Windows-1252, the code page the original program's files are in
// ("H\xFC" becomes "Hü"). Only for showing; the files keep their bytes.
std::string DisplayText(std::string_view bytes);

}  // namespace sampling
