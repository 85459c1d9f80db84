// The sample generator's window program.
#include <QApplication>

#include "sampling/locale_settings.h"
#include "sampling/random_stream.h"
#include "ui/Unit1.h"
#include "ui/presenter.h"

int main(int argc, char** argv) {
  // In this order: the stream starts at 12345 whatever the toolkit seeds at start-up.
  sampling::ReadLocaleSettings();
  sampling::RandomState = 12345;
  QApplication application(argc, argv);
  ui::MessageBoxPresenter presenter;
  ui::TForm1 form(presenter);
  form.show();
  return application.exec();
}
