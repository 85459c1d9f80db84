/*
 * Turns the window program's start-up into Qt values. The command line goes through the frontend
 * parser, which checks each path on disk through QFileInfo, and the result comes back as Qt
 * strings. The start folder is chosen by the frontend on filesystem paths, and the application's
 * version and desktop name are set.
 */
#include "ui/program_start.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "frontend/window_command_line.h"
#include "ui/program_text.h"

namespace ui {

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
  std::vector<std::string> texts;
  // toStdString gives UTF-8 texts for the frontend parser.
  for (const QString& argument : arguments) texts.push_back(argument.toStdString());
  const frontend::WindowCommandLine parsed = frontend::ParseWindowCommandLine(
      texts,
      [](const std::string& path) {
        const QFileInfo info(QString::fromStdString(path));
        // The parser asks what each path is; anything that is neither a folder nor a file counts
        // as missing.
        if (info.isDir()) return frontend::PathKind::kFolder;
        return info.isFile() ? frontend::PathKind::kFile : frontend::PathKind::kMissing;
      },
      SAMPLEGEN_VERSION, "Qt's own options, such as -platform NAME or -style NAME, are taken too.");
  QStringList files;
  for (const std::string& name : parsed.files) files.append(QString::fromStdString(name));
  // The frontend's filter is passed on as its int value.
  return {QString::fromStdString(parsed.folder), files, static_cast<int>(parsed.filter),
          QString::fromStdString(parsed.output), QString::fromStdString(parsed.error)};
}

QString StartFolder(const QString& givenFolder, const QString& programFolder,
                    const QString& workingFolder) {
  // ToPath and FromPath carry the folders through filesystem paths both ways.
  return FromPath(
      frontend::StartFolder(ToPath(givenFolder), ToPath(programFolder), ToPath(workingFolder)));
}

void SetApplicationIdentity() {
  QCoreApplication::setApplicationVersion(QStringLiteral(SAMPLEGEN_VERSION));
  // Lets the desktop show the menu entry's name and icon for the window.
  QGuiApplication::setDesktopFileName(QStringLiteral(SAMPLEGEN_APP_ID));
}

}  // namespace ui
