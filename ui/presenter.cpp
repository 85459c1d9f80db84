/*
 * Builds and shows modal critical message boxes. The error box has a single Abort button and is
 * centred on the work area of its parent's screen. The report box has an OK button and keeps Qt's
 * own placement.
 */
#include "ui/presenter.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace ui {
namespace {

// Centres a box on the work area of the screen that shows its parent.
void CentreOnWorkArea(QMessageBox& box, QWidget* parent) {
  // Without a parent the primary screen is used; with no screen at all the box keeps Qt's
  // placement.
  QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The box must have its final size before its centre is taken, or it lands off centre.
  box.adjustSize();
  box.move(screen->availableGeometry().center() - box.rect().center());
}

}  // namespace

std::unique_ptr<QMessageBox> MakeErrorBox(QWidget* parent, const QString& message) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, QStringLiteral("Error"), message,
                                           QMessageBox::Abort, parent);
  // The ampersand gives the button an Alt+A shortcut.
  box->button(QMessageBox::Abort)->setText(QStringLiteral("&Abort"));
  return box;
}

std::unique_ptr<QMessageBox> MakeReportBox(QWidget* parent, const QString& title,
                                           const QString& text) {
  return std::make_unique<QMessageBox>(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
}

void MessageBoxPresenter::ShowError(QWidget* parent, const QString& message) {
  const auto box = MakeErrorBox(parent, message);
  CentreOnWorkArea(*box, parent);
  // exec blocks until the box is closed; the unique_ptr then deletes it.
  box->exec();
}

void MessageBoxPresenter::ShowErrorReport(QWidget* parent, const QString& title,
                                          const QString& text) {
  const auto box = MakeReportBox(parent, title, text);
  box->exec();
}

}  // namespace ui
