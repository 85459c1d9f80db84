#pragma once

#include <QWidget>

#include "frontend/run_session.h"
#include "frontend/window_texts.h"
#include "sampling/platform/locale_settings.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitterHandle;

namespace ui {

class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class FilterComboBox;
class LabeledEdit;
class PanelSplitter;
class PieGauge;
class Presenter;
class PreviewDialog;
class RadioGroup;

inline const QString kGoCaption = QString::fromLatin1(frontend::kGoCaption);
inline const QString kStopCaption = QString::fromLatin1(frontend::kStopCaption);
inline const QString kStoppingCaption = QString::fromLatin1(frontend::kStoppingCaption);

// The program's window: browse to a folder, select instance files, set the run and
// start or stop it with Button1.
class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // presenter shows the modal boxes; runs draw from stream, the program's one random
  // stream, and read numbers with the decimal separator of locale; convert converts one
  // file (tests wrap it).
  TForm1(Presenter& presenter, sampling::RandomStream& stream,
         const sampling::LocaleSettingsData& locale,
         sampling::Converter convert = sampling::ProcessInstanceFile, QWidget* parent = nullptr);
  ~TForm1() override;

  // Starts a run, or asks the running one to stop.
  void Button1Click();
  // True while a run lasts.
  bool IsRunning() const { return session_.IsRunning(); }
  // Selects every file of the list.
  void Selectall1Click();
  // Lists folder under file filter entry filter and selects the files named, as the
  // command line asks at start.
  void OpenAtStart(const QString& folder, const QStringList& files, int filter);
  // Opens a preview of file name of the list under the maximum and save mode shown
  // now; nullptr after an error box.
  PreviewDialog* OpenPreview(const QString& name);

  QWidget* Panel1;
  DirectoryListBox* DirectoryListBox1;
  DriveComboBox* DriveComboBox1;
  PieGauge* Gauge1;
  QWidget* Panel2;
  QLabel* Label1;
  FileListBox* FileListBox1;
  FilterComboBox* FilterComboBox1;
  QWidget* Panel3;
  LabeledEdit* NumSamplesLE;
  RadioGroup* RadioGroup1;
  LabeledEdit* MaxDurationLE;
  QCheckBox* StreamPerTypeCB;
  QPushButton* Button1;
  QPlainTextEdit* Memo1;
  QMenu* PopupMenu1;
  QAction* Preview1;
  QAction* Selectall1;
  PanelSplitter* Splitters;
  QSplitterHandle* Splitter1;
  QSplitterHandle* Splitter2;

 signals:
  // A run has ended and the window is idle again (after any error report).
  void RunEnded();

 protected:
  // Closing during a run stops it and closes the window once it has ended.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildPanel1();
  void BuildPanel2();
  void BuildPanel3();
  void SetTabOrder();
  void FormCreate();
  void ShowDirectory(const QString& directory);
  // Shows what the run has left since the last look.
  void TakeRunUpdate();
  void OnRunFinished(const frontend::RunEnd& end);
  // Button1 as the run's state has it.
  void ShowRunState();

  Presenter& presenter_;
  const sampling::LocaleSettingsData locale_;
  frontend::RunSession session_;
};

}  // namespace ui
