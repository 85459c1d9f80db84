/*
 * Builds the Qt form under test around a presenter that records each box it would show, together
 * with Button1's caption and the gauge's visibility at that moment. It also offers helpers to run
 * the form to its end and to write and read instance files. The presenter holds the address of
 * FormUnderTest::form, so it sees the form once the constructor has set that pointer.
 */
#include "ui_test_support.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/pie_gauge.h"

namespace ui_test {

RecordingPresenter::Shown RecordingPresenter::Record(const QString& title,
                                                     const QString& text) const {
  Shown shown{title, text, {}, false};
  // While the form is still being built, the pointer is null, so a box shown then records no
  // caption and a hidden gauge.
  if (*form_ != nullptr) {
    shown.caption = (*form_)->Button1->text();
    shown.gaugeVisible = (*form_)->Gauge1->isVisible();
  }
  return shown;
}

void RecordingPresenter::ShowError(QWidget*, const QString& message) {
  errors.push_back(Record(QStringLiteral("Error"), message));
}

void RecordingPresenter::ShowErrorReport(QWidget*, const QString& title, const QString& text) {
  reports.push_back(Record(title, text));
}

FormUnderTest::FormUnderTest(sampling::Converter convert, char decimalSeparator)
    : owner(std::make_unique<ui::TForm1>(
          presenter, stream, sampling::LocaleSettingsData{decimalSeparator}, std::move(convert))) {
  form = owner.get();
  form->show();
}

bool RunToEnd(ui::TForm1& form) {
  QSignalSpy ended(&form, &ui::TForm1::RunEnded);
  form.Button1->click();
  // qWaitFor keeps the event loop turning until the spy has seen RunEnded, and gives up after
  // 60000 ms.
  return QTest::qWaitFor([&] { return ended.count() > 0; }, 60000);
}

void WriteInstance(const QString& path, const QStringList& rows) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  for (int i = 1; i <= 10; ++i) file.write("header " + QByteArray::number(i) + "\n");
  for (const QString& row : rows) file.write(row.toUtf8() + "\n");
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace ui_test
