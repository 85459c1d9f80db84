#include "ui/program_start.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "ui/program_text.h"

namespace ui {
namespace {

QString HelpText(const QString& program) {
  return QStringLiteral(
             "Usage: %1 [FOLDER]\n"
             "Opens the sample generator window, listing the instance files of FOLDER.\n"
             "Without FOLDER it lists the working folder, or its own folder when it runs\n"
             "from its build folder.\n"
             "\n"
             "Options:\n"
             "  -h, --help     show this help and exit\n"
             "      --version  show the version and exit\n"
             "\n"
             "Qt's own options, such as -platform NAME or -style NAME, are taken too.\n"
             "The command-line companion is samplegen (see samplegen --help).\n")
      .arg(program);
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const QStringList& arguments) {
  const QString program =
      arguments.isEmpty() ? QStringLiteral("SampleGenerator") : QFileInfo(arguments[0]).fileName();
  WindowCommandLine result;
  QStringList folders;
  QString unknownOption;
  bool onlyFolders = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    if (onlyFolders || arg.size() < 2 || !arg.startsWith(u'-')) {
      folders.append(arg);
    } else if (arg == QStringLiteral("--")) {
      onlyFolders = true;
    } else if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help")) {
      result.output = HelpText(program);
      return result;
    } else if (arg == QStringLiteral("--version")) {
      result.output = program + u' ' + QStringLiteral(SAMPLEGEN_VERSION) + u'\n';
      return result;
    } else if (unknownOption.isEmpty()) {
      unknownOption = arg;
    }
  }

  const QString seeHelp = QStringLiteral(" (see %1 --help)").arg(program);
  if (!unknownOption.isEmpty()) {
    result.error =
        QStringLiteral("%1: unknown option \"%2\"").arg(program, unknownOption) + seeHelp;
  } else if (folders.size() > 1) {
    result.error = program + QStringLiteral(": more than one folder given") + seeHelp;
  } else if (folders.size() == 1 && !QFileInfo(folders[0]).isDir()) {
    result.error = QStringLiteral("%1: \"%2\" is not a folder").arg(program, folders[0]);
  } else if (folders.size() == 1) {
    result.folder = folders[0];
  }
  return result;
}

QString StartFolder(const QString& givenFolder, const QString& programFolder,
                    const QString& workingFolder) {
  return FromPath(
      frontend::StartFolder(ToPath(givenFolder), ToPath(programFolder), ToPath(workingFolder)));
}

void SetApplicationIdentity() {
  QCoreApplication::setApplicationVersion(QStringLiteral(SAMPLEGEN_VERSION));
  // Lets the desktop show the menu entry's name and icon for the window.
  QGuiApplication::setDesktopFileName(QStringLiteral(SAMPLEGEN_APP_ID));
}

}  // namespace ui
