// The sample generator's window program.
#include <QApplication>

#include "sampling/locale_settings.h"
#include "sampling/random_stream.h"
#include "ui/Unit1.h"
#include "ui/presenter.h"

int main(int argc, char** argv) {
  const sampling::LocaleSettingsData LocaleSettings = sampling::ReadLocaleSettings();
  // The program's one random stream: it starts at 12345 and runs on across every run
  // until the program ends.
  sampling::RandomStream RandomState;
  QApplication application(argc, argv);
  ui::MessageBoxPresenter presenter;
  ui::TForm1 form(presenter, RandomState, LocaleSettings);
  form.show();
  return application.exec();
}
