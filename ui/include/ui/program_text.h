#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace ui {

// The engine's text (file names, paths, messages) in the window and back: the file
// system's bytes on POSIX, UTF-8 on Windows (see sampling/platform/native_path.h).
QString ToQString(const std::string& text);
std::filesystem::path ToPath(const QString& path);
QString FromPath(const std::filesystem::path& path);

}  // namespace ui
