#include "ui/program_text.h"

#include <QFile>

#include "sampling/platform/native_path.h"

namespace ui {

#ifdef Q_OS_WIN

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

std::filesystem::path ToPath(const QString& path) {
  return std::filesystem::path(path.toStdWString());
}

QString FromPath(const std::filesystem::path& path) {
  return QString::fromStdWString(path.native());
}

#else

// A name that is not valid in the locale's encoding shows with replacement characters.
QString ToQString(const std::string& text) {
  return QFile::decodeName(QByteArray::fromStdString(text));
}

std::filesystem::path ToPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString FromPath(const std::filesystem::path& path) { return ToQString(path.native()); }

#endif

}  // namespace ui
