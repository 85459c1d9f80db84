#pragma once

#include <QWidget>
#include <utility>
#include <vector>

#include "frontend/form_layout.h"

namespace ui {

// A panel of the form whose controls are placed from the form's table (frontend) each
// time the panel changes size.
class FormPanel : public QWidget {
 public:
  FormPanel(frontend::FormPanel panel, const char* name);

  // Makes control a child of the panel and places it, and sets its font, as the
  // table's entry called as the control's object name says.
  void Add(QWidget* control);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place(QWidget* control, const frontend::FormControl& entry) const;

  frontend::FormPanel panel_;
  std::vector<std::pair<QWidget*, frontend::FormControl>> controls_;
};

// The form's font at pixels high.
QFont PixelFont(int pixels);

}  // namespace ui
