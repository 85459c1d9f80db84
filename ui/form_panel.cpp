/*
 * Places each added control at the rectangle that frontend::PlaceControl computes from the
 * control's table entry and the panel's current size, and places them all again on every resize.
 * Add finds the entry by object name, so a control must be named before it is added. A name not in
 * the table, or one that belongs to another panel, ends the program through qFatal.
 */
#include "ui/form_panel.h"

#include <QFont>

namespace ui {

// Uses Tahoma, else Verdana, else DejaVu Sans, whichever is installed first, sized in pixels
// rather than points.
QFont PixelFont(int pixels) {
  QFont font;
  font.setFamilies(
      {QStringLiteral("Tahoma"), QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

FormPanel::FormPanel(frontend::FormPanel panel, const char* name) : panel_(panel) {
  setObjectName(QString::fromLatin1(name));
}

void FormPanel::Add(QWidget* control) {
  const std::optional<frontend::FormControl> entry =
      frontend::FormControlNamed(control->objectName().toStdString());
  // A control missing from the table is a fault of the program, found by every test.
  if (!entry || entry->panel != panel_) {
    qFatal("no place in this panel for %s", qPrintable(control->objectName()));
  }
  control->setParent(this);
  // Only a size other than the form's default gets its own font; other controls keep the one they
  // inherit.
  if (entry->fontPixels != frontend::kFormFontPixels)
    control->setFont(PixelFont(entry->fontPixels));
  controls_.emplace_back(control, *entry);
  Place(control, *entry);
}

void FormPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (const auto& [control, entry] : controls_) Place(control, entry);
}

void FormPanel::Place(QWidget* control, const frontend::FormControl& entry) const {
  const frontend::FormRect r = frontend::PlaceControl(entry, {width(), height()});
  control->setGeometry(r.x, r.y, r.width, r.height);
}

}  // namespace ui
