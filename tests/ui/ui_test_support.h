#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "ui/Unit1.h"
#include "ui/presenter.h"

namespace ui_test {

// Answers every box at once and remembers what it was asked, with the window's state
// at that moment.
class RecordingPresenter : public ui::Presenter {
 public:
  struct Shown {
    QString title;
    QString text;
    QString caption;  // of Button1 while the box was up
    bool gaugeVisible = false;
  };

  explicit RecordingPresenter(const ui::TForm1* const* form) : form_(form) {}
  void ShowError(QWidget* parent, const QString& message) override;
  void ShowErrorReport(QWidget* parent, const QString& title, const QString& text) override;

  std::vector<Shown> errors;
  std::vector<Shown> reports;

 private:
  Shown Record(const QString& title, const QString& text) const;
  const ui::TForm1* const* form_;
};

// A form with a recording presenter, reading numbers with decimalSeparator as the
// user's separator.
struct FormUnderTest {
  explicit FormUnderTest(sampling::Converter convert = sampling::ProcessInstanceFile,
                         char decimalSeparator = '.');
  sampling::RandomStream stream;  // as at program start
  ui::TForm1* form = nullptr;
  RecordingPresenter presenter{&form};
  std::unique_ptr<ui::TForm1> owner;
};

// Clicks Go and waits until the run has ended; false when it does not within a minute.
bool RunToEnd(ui::TForm1& form);

// Writes a small instance file; rows are "name\tmu\tsigma\tshift" lines.
void WriteInstance(const QString& path, const QStringList& rows);

// The bytes of a file; empty when it cannot be read.
QByteArray ReadAll(const QString& path);

}  // namespace ui_test
