// The sample generator's window program. Start-up reads the user's number format,
// makes the program's one random stream, then starts the toolkit and shows the window.
// That order is not what keeps the stream at 12345: it is an object that only runs draw
// from, so nothing that the toolkit does at start-up can move it.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "sampling/draw/random_stream.h"
#include "sampling/platform/locale_settings.h"
#include "ui/Unit1.h"
#include "ui/directory_list_box.h"
#include "ui/presenter.h"
#include "ui/program_start.h"

namespace {

// Prints what the command line asks to print; true when the program ends there.
bool Answered(const ui::WindowCommandLine& commandLine, int& status) {
  if (!commandLine.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(commandLine.error));
    status = 2;
    return true;
  }
  if (!commandLine.output.isEmpty()) {
    std::fputs(qPrintable(commandLine.output), stdout);
    status = 0;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer before the toolkit starts, so they need no display.
  QStringList rawArguments;
  for (int i = 0; i < argc; ++i) rawArguments.append(QString::fromLocal8Bit(argv[i]));
  int status = 0;
  if (const auto early = ui::ParseWindowCommandLine(rawArguments); !early.output.isEmpty()) {
    Answered(early, status);
    return status;
  }

  const sampling::LocaleSettingsData LocaleSettings = sampling::ReadLocaleSettings();
  // Starts at 12345 and runs on across every run until the program ends.
  sampling::RandomStream RandomState;
  QApplication application(argc, argv);
  ui::SetApplicationIdentity();
  const ui::WindowCommandLine commandLine = ui::ParseWindowCommandLine(application.arguments());
  if (Answered(commandLine, status)) return status;
  ui::MessageBoxPresenter presenter;
  ui::TForm1 form(presenter, RandomState, LocaleSettings);
  form.OpenAtStart(ui::StartFolder(commandLine.folder, QCoreApplication::applicationDirPath(),
                                   QDir::currentPath()),
                   commandLine.files, commandLine.filter);
  form.show();
  return application.exec();
}
