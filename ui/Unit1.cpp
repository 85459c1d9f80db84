/*
 * Builds a window of three panels in a splitter: a folder tree with a drive picker and a hidden
 * progress gauge, a file list with a filter and a popup menu, and the run settings with a
 * start/stop button and a memo. Folder changes flow from the drive picker into the folder tree,
 * then through ShowDirectory into the drive picker and the file list. Button1Click hands the
 * edits' text, the selected files and the save mode to session_ to start a run, or stops one.
 * Session notifications are queued onto the event loop as TakeRunUpdate calls, which fill the
 * memo, move the gauge and end in OnRunFinished.
 */
#include "ui/Unit1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "frontend/form_layout.h"
#include "frontend/run_progress.h"
#include "frontend/run_request.h"
#include "frontend/window_texts.h"
#include "sampling/conversion/save_mode.h"
#include "sampling/files/file_error.h"
#include "sampling/platform/native_path.h"
#include "sampling/statistics/instance_description.h"
#include "ui/directory_list_box.h"
#include "ui/drive_combo_box.h"
#include "ui/error_report.h"
#include "ui/file_list_box.h"
#include "ui/filter_combo_box.h"
#include "ui/form_panel.h"
#include "ui/labeled_edit.h"
#include "ui/panel_splitter.h"
#include "ui/pie_gauge.h"
#include "ui/presenter.h"
#include "ui/preview_dialog.h"
#include "ui/program_text.h"
#include "ui/radio_group.h"

namespace ui {
namespace {

// Lines the memo takes in one turn of the event loop.
constexpr std::size_t kMemoLinesPerTurn = 2000;

// Uses the explicit length, so the view need not be null-terminated.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TForm1::TForm1(Presenter& presenter, sampling::RandomStream& stream,
               const sampling::LocaleSettingsData& locale, sampling::Converter convert,
               QWidget* parent)
    : QWidget(parent),
      presenter_(presenter),
      locale_(locale),
      session_(stream, std::move(convert), [this] {
        // A queued call with this as context makes every session notification run TakeRunUpdate
        // later on this widget's event loop, never inside the notifier.
        QMetaObject::invokeMethod(
            this, [this] { TakeRunUpdate(); }, Qt::QueuedConnection);
      }) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(Text(frontend::kWindowCaption));
  setFont(PixelFont(frontend::kFormFontPixels));
  QPalette colours = palette();
  // The window background takes the button colour; autofill is needed or that background is never
  // painted.
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  setAutoFillBackground(true);

  BuildPanel1();
  BuildPanel2();
  BuildPanel3();
  Splitters = new PanelSplitter(Panel1, Panel2, Panel3, this);
  // In a QSplitter handle 0 is always hidden, so handles 1 and 2 are the two between the three
  // panels.
  Splitter1 = Splitters->handle(1);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter2 = Splitters->handle(2);
  Splitter2->setObjectName(QStringLiteral("Splitter2"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Splitters);
  // The middle panel gets what is left of the default width after both outer panels and two
  // handles; for instance 800 wide with panels of 200 and 250 and handles of 5 leaves 340.
  Splitters->setSizes({frontend::kPanel1Width,
                       frontend::kDefaultClient.width - frontend::kPanel1Width -
                           frontend::kPanel3Width - 2 * Splitters->handleWidth(),
                       frontend::kPanel3Width});
  // Runs after every control exists and is named, since the order is looked up by object name.
  SetTabOrder();

  setMinimumSize(frontend::MinimumClient().width, frontend::MinimumClient().height);
  resize(frontend::kDefaultClient.width, frontend::kDefaultClient.height);
  // screen() can be null, in which case the window stays where it was placed.
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  // Setting the start folder emits DirectoryChanged, which the connection made in BuildPanel1
  // turns into a filled file list.
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::BuildPanel1() {
  auto* panel = new FormPanel(frontend::FormPanel::kPanel1, "Panel1");
  Panel1 = panel;
  DirectoryListBox1 = new DirectoryListBox(Panel1);
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  panel->Add(DirectoryListBox1);
  DriveComboBox1 = new DriveComboBox(Panel1);
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
  panel->Add(DriveComboBox1);
  Gauge1 = new PieGauge(Panel1);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  panel->Add(Gauge1);
  // The gauge stays hidden until a run starts successfully.
  Gauge1->SetProgress(0);
  Gauge1->hide();

  connect(DriveComboBox1, &DriveComboBox::DriveChosen, DirectoryListBox1,
          &DirectoryListBox::SetDirectory);
  connect(DirectoryListBox1, &DirectoryListBox::DirectoryChanged, this, &TForm1::ShowDirectory);
}

void TForm1::BuildPanel2() {
  auto* panel = new FormPanel(frontend::FormPanel::kPanel2, "Panel2");
  Panel2 = panel;
  Label1 = new QLabel(Text(frontend::kFileListLabel), Panel2);
  Label1->setObjectName(QStringLiteral("Label1"));
  panel->Add(Label1);
  FileListBox1 = new FileListBox(Panel2);
  FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
  panel->Add(FileListBox1);
  FilterComboBox1 = new FilterComboBox(Text(frontend::kFilterText), Panel2);
  FilterComboBox1->setObjectName(QStringLiteral("FilterComboBox1"));
  panel->Add(FilterComboBox1);
  // The mask connection is made only at the end of this method and covers later changes, so the
  // initial mask is handed over here.
  FileListBox1->SetMask(FilterComboBox1->Mask());

  PopupMenu1 = new QMenu(FileListBox1);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Preview1 = PopupMenu1->addAction(Text(frontend::kPreview));
  Preview1->setObjectName(QStringLiteral("Preview1"));
  PopupMenu1->setDefaultAction(Preview1);  // what a double click does
  connect(PopupMenu1, &QMenu::aboutToShow, this,
          [this] { Preview1->setEnabled(!FileListBox1->PopupName().isEmpty()); });
  connect(Preview1, &QAction::triggered, this, [this] { OpenPreview(FileListBox1->PopupName()); });
  connect(FileListBox1, &FileListBox::FileActivated, this, &TForm1::OpenPreview);
  Selectall1 = PopupMenu1->addAction(Text(frontend::kSelectAll));
  Selectall1->setObjectName(QStringLiteral("Selectall1"));
  Selectall1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  // Ctrl+A selects the files only while the list has the focus.
  Selectall1->setShortcutContext(Qt::WidgetShortcut);
  // A WidgetShortcut only fires for an action added to that widget, so without this Ctrl+A does
  // nothing.
  FileListBox1->addAction(Selectall1);
  FileListBox1->SetPopupMenu(PopupMenu1);
  connect(Selectall1, &QAction::triggered, this, &TForm1::Selectall1Click);

  connect(FilterComboBox1, &FilterComboBox::MaskChanged, FileListBox1, &FileListBox::SetMask);
}

void TForm1::BuildPanel3() {
  auto* panel = new FormPanel(frontend::FormPanel::kPanel3, "Panel3");
  Panel3 = panel;
  NumSamplesLE = new LabeledEdit(Text(frontend::kNumSamplesLabel), Panel3);
  NumSamplesLE->setObjectName(QStringLiteral("NumSamplesLE"));
  NumSamplesLE->setText(Text(frontend::kNumSamplesDefault));
  panel->Add(NumSamplesLE);

  QStringList saveModes;
  for (const std::string_view item : frontend::kSaveModeItems) saveModes.append(Text(item));
  RadioGroup1 = new RadioGroup(Text(frontend::kSaveModeCaption), saveModes, Panel3);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  panel->Add(RadioGroup1);
  RadioGroup1->SetItemIndex(frontend::kSaveModeDefault);

  MaxDurationLE = new LabeledEdit(Text(frontend::kMaxDurationLabel), Panel3);
  MaxDurationLE->setObjectName(QStringLiteral("MaxDurationLE"));
  MaxDurationLE->setText(Text(frontend::kMaxDurationDefault));
  MaxDurationLE->setToolTip(Text(frontend::kMaxDurationTip));
  panel->Add(MaxDurationLE);

  StreamPerTypeCB = new QCheckBox(Text(frontend::kStreamPerTypeBox), Panel3);
  StreamPerTypeCB->setObjectName(QStringLiteral("StreamPerTypeCB"));
  panel->Add(StreamPerTypeCB);

  Button1 = new QPushButton(kGoCaption, Panel3);
  Button1->setObjectName(QStringLiteral("Button1"));
  panel->Add(Button1);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

  Memo1 = new QPlainTextEdit(Panel3);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab leaves the memo instead of typing a tab into it.
  Memo1->setTabChangesFocus(true);
  panel->Add(Memo1);
}

void TForm1::SetTabOrder() {
  QWidget* previous = nullptr;
  for (const std::string_view name : frontend::TabOrder()) {
    auto* control = findChild<QWidget*>(QString::fromLatin1(name.data(), qsizetype(name.size())));
    // A name with no matching child resets previous to null, so the control after it is not linked
    // to the one before.
    if (previous != nullptr && control != nullptr) setTabOrder(previous, control);
    previous = control;
  }
}

void TForm1::FormCreate() {
  DirectoryListBox1->SetDirectory(QCoreApplication::applicationDirPath());
}

void TForm1::ShowDirectory(const QString& directory) {
  DriveComboBox1->ShowDirectory(directory);
  FileListBox1->SetDirectory(directory);
}

void TForm1::Selectall1Click() { FileListBox1->selectAll(); }

// The filter is set first so the folder is listed with that mask, and the names are selected last,
// once the list holds them.
void TForm1::OpenAtStart(const QString& folder, const QStringList& files, int filter) {
  FilterComboBox1->setCurrentIndex(filter);
  DirectoryListBox1->SetDirectory(folder);
  FileListBox1->SelectNames(files);
}

void TForm1::Button1Click() {
  // The same button starts and stops; while a run is under way a click only stops it.
  if (session_.IsRunning()) {
    session_.Stop();
    ShowRunState();
    return;
  }
  // The caption is refreshed before Start so the button shows the validation state while the input
  // is checked.
  session_.BeginValidation();
  ShowRunState();
  const std::string_view error = session_.Start(
      {NumSamplesLE->text().toStdString(), MaxDurationLE->text().toStdString(),
       RadioGroup1->ItemIndex(), locale_.decimalSeparator, ToPath(DirectoryListBox1->Directory()),
       FileListBox1->SelectedFileNames(), StreamPerTypeCB->isChecked()});
  // A non-empty text means the run did not start; the state is redrawn to put the button back.
  if (!error.empty()) {
    presenter_.ShowError(this, Text(error));
    ShowRunState();
    return;
  }
  Gauge1->SetMaxValue(frontend::RunProgress::kWorkSteps);
  Gauge1->SetProgress(0);
  Gauge1->show();
  // Pushed once per started run and popped in OnRunFinished, keeping the override cursor stack
  // balanced.
  QApplication::setOverrideCursor(Qt::BusyCursor);
}

// Returns null on an empty name, unreadable settings or a file that cannot be described; otherwise
// the dialog is parented to this window and already shown.
PreviewDialog* TForm1::OpenPreview(const QString& name) {
  if (name.isEmpty()) return nullptr;
  const frontend::PreviewSettings settings = frontend::ReadPreviewSettings(
      MaxDurationLE->text().toStdString(), RadioGroup1->ItemIndex(), locale_.decimalSeparator);
  if (!settings.error.empty()) {
    presenter_.ShowError(this, Text(settings.error));
    return nullptr;
  }
  PreviewRequest request;
  request.maxDuration = settings.maxDuration;
  // The folder comes from the file list, not the folder tree, so the file is looked up where it
  // was listed.
  request.directory = ToPath(FileListBox1->Directory());
  request.name = sampling::PathText(ToPath(name));
  request.saveMode = settings.saveMode;
  sampling::InstanceDescription description;
  try {
    description = sampling::DescribeInstanceFile(request.directory / request.name,
                                                 request.maxDuration, locale_.decimalSeparator);
  } catch (const sampling::FileError& error) {
    presenter_.ShowErrorReport(this, ApplicationTitle(QCoreApplication::applicationFilePath()),
                               ReportText(ToQString(error.what())));
    return nullptr;
  }
  auto* dialog = new PreviewDialog(std::move(request), std::move(description), this);
  dialog->show();
  return dialog;
}

void TForm1::ShowRunState() {
  Button1->setText(Text(frontend::ButtonCaption(session_.State())));
  // Disabled while stopping, so a further click cannot act before the session has stopped.
  Button1->setEnabled(session_.State() != frontend::RunState::kStopping);
}

void TForm1::closeEvent(QCloseEvent* event) {
  const frontend::CloseAnswer answer = session_.RequestClose();
  if (answer.closeNow) {
    QWidget::closeEvent(event);
    return;
  }
  // While the session says not yet, closing is refused; a later run end can close the window
  // through end.closeWindow.
  event->ignore();
  ShowRunState();
  if (!answer.memoLine.empty()) Memo1->appendPlainText(Text(answer.memoLine));
}

void TForm1::TakeRunUpdate() {
  frontend::RunUpdate update = session_.TakeUpdate(kMemoLinesPerTurn);
  if (!update.lines.empty()) {
    QStringList lines;
    for (const std::string& line : update.lines) lines.append(QString::fromStdString(line));
    // All lines taken this turn are joined into one append rather than one append per line.
    Memo1->appendPlainText(lines.join(u'\n'));
  }
  if (update.work) Gauge1->SetProgress(*update.work);
  // The rest waits for the next turn of the event loop, so the window keeps painting.
  if (update.more) {
    QMetaObject::invokeMethod(
        this, [this] { TakeRunUpdate(); }, Qt::QueuedConnection);
  }
  // Handled after any requeue, so OnRunFinished sees the memo filled with this turn's lines.
  if (update.end) OnRunFinished(*update.end);
}

void TForm1::OnRunFinished(const frontend::RunEnd& end) {
  Gauge1->hide();
  QApplication::restoreOverrideCursor();
  ShowRunState();
  Memo1->appendPlainText(ToQString(end.summary));
  if (!end.outcome.error.empty()) {
    presenter_.ShowErrorReport(this, ApplicationTitle(QCoreApplication::applicationFilePath()),
                               ReportText(ToQString(end.outcome.error)));
  }
  // Emitted before a possible close, so listeners still find the window open.
  emit RunEnded();
  if (end.closeWindow) close();
}

}  // namespace ui
