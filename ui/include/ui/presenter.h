#pragma once

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace ui {

// The window's modal boxes, behind an interface so tests can answer them at once.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // A setting that cannot be read: caption "Error", error icon, one "&Abort" button.
  virtual void ShowError(QWidget* parent, const QString& message) = 0;
  // The report of an error that ended a run: error icon, one OK button.
  virtual void ShowErrorReport(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The boxes as the user sees them.
class MessageBoxPresenter : public Presenter {
 public:
  void ShowError(QWidget* parent, const QString& message) override;
  void ShowErrorReport(QWidget* parent, const QString& title, const QString& text) override;
};

// The boxes that MessageBoxPresenter shows, built but not yet shown.
std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& message);
std::unique_ptr<QMessageBox> MakeReportBox(QWidget* parent, const QString& title,
                                           const QString& text);

}  // namespace ui
