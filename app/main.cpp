// The sample generator's window program. Start-up reads the user's number format,
// makes the program's one random stream, then starts the toolkit and shows the window.
// That order is not what keeps the stream at 12345: it is an object that only runs draw
// from, so nothing that the toolkit does at start-up can move it.
#include <QApplication>

#include "sampling/locale_settings.h"
#include "sampling/random_stream.h"
#include "ui/Unit1.h"
#include "ui/presenter.h"

int main(int argc, char** argv) {
  const sampling::LocaleSettingsData LocaleSettings = sampling::ReadLocaleSettings();
  // Starts at 12345 and runs on across every run until the program ends.
  sampling::RandomStream RandomState;
  QApplication application(argc, argv);
  ui::MessageBoxPresenter presenter;
  ui::TForm1 form(presenter, RandomState, LocaleSettings);
  form.show();
  return application.exec();
}
