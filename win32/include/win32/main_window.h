#pragma once

#include <windows.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/browse_places.h"
#include "frontend/form_layout.h"
#include "frontend/run_session.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/draw/random_stream.h"
#include "sampling/platform/locale_settings.h"
#include "win32/button.h"
#include "win32/combo_box.h"
#include "win32/control.h"
#include "win32/edit.h"
#include "win32/gdi.h"
#include "win32/list_box.h"
#include "win32/presenter.h"
#include "win32/radio_group.h"

namespace win32 {

class PreviewWindow;

// The handles of the window's controls, by the names the Qt window gives them too.
struct Controls {
  HWND DirectoryListBox1 = nullptr;
  HWND DriveComboBox1 = nullptr;
  HWND Gauge1 = nullptr;
  HWND Label1 = nullptr;
  HWND FileListBox1 = nullptr;
  HWND FilterComboBox1 = nullptr;
  HWND NumSamplesLabel = nullptr;
  HWND NumSamplesLE = nullptr;
  HWND RadioGroup1 = nullptr;
  std::array<HWND, 3> RadioItems{};
  HWND MaxDurationLabel = nullptr;
  HWND MaxDurationLE = nullptr;
  HWND StreamPerTypeCB = nullptr;
  HWND Button1 = nullptr;
  HWND Memo1 = nullptr;
  HWND ToolTip = nullptr;
};

// The program's window: browse to a folder, select instance files, set the run and
// start or stop it with Button1. Runs convert on a worker thread that the window owns;
// the worker posts to the window, which alone touches the controls.
class MainWindow {
 public:
  // presenter shows the modal boxes; runs draw from stream and read numbers with the
  // decimal separator of locale; convert converts one file (tests wrap it).
  MainWindow(Presenter& presenter, sampling::RandomStream& stream,
             const sampling::LocaleSettingsData& locale,
             sampling::Converter convert = sampling::ProcessInstanceFile);
  // Stops a run and waits for it, then destroys the window.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window listing folder; it posts WM_QUIT when destroyed if quitOnClose.
  bool Create(const std::filesystem::path& folder, bool quitOnClose);
  HWND Handle() const { return window_; }
  Controls Parts() const;

  // Starts a run, or asks the running one to stop.
  void Button1Click();
  // Selects every file of the list.
  void Selectall1Click();
  // Lists the folder under entry filter of the file filters and selects the files named
  // (and only them), as the command line asks at start.
  void SelectFiles(const std::vector<std::string>& names, std::size_t filter);
  // Opens a preview of file name of the list; nullptr after an error box.
  PreviewWindow* OpenPreview(const std::string& name);
  // The preview last opened, while it is open.
  PreviewWindow* Preview() const { return preview_.get(); }

  bool IsRunning() const { return session_->IsRunning(); }
  // Runs ended since the window was created.
  int RunsEnded() const { return runsEnded_; }
  const std::filesystem::path& Directory() const { return directory_; }
  // Moves the directory list and the file list to folder.
  void SetDirectory(const std::filesystem::path& folder);

  // The window's part of the message loop: dialog keys (Tab, Alt+letter) and Ctrl+A
  // while the file list has the focus; true when msg was handled.
  bool PreTranslate(MSG& msg);

 private:
  template <typename Window>
  friend LRESULT CALLBACK WindowThunk(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The handlers of the window's messages.
  std::optional<LRESULT> OnCreate(WPARAM, LPARAM);
  std::optional<LRESULT> OnSize(WPARAM, LPARAM);
  std::optional<LRESULT> OnGetMinMaxInfo(WPARAM, LPARAM minMax);
  std::optional<LRESULT> OnDpiChanged(WPARAM dpi, LPARAM suggested);
  std::optional<LRESULT> OnCommand(WPARAM idAndCode, LPARAM control);
  std::optional<LRESULT> OnControlColour(WPARAM dc, LPARAM);
  std::optional<LRESULT> OnEraseBackground(WPARAM dc, LPARAM);
  std::optional<LRESULT> OnContextMenu(WPARAM control, LPARAM screen);
  std::optional<LRESULT> OnSetCursor(WPARAM target, LPARAM hit);
  std::optional<LRESULT> OnButtonDown(WPARAM, LPARAM point);
  std::optional<LRESULT> OnMouseMove(WPARAM, LPARAM point);
  std::optional<LRESULT> OnButtonUp(WPARAM, LPARAM);
  std::optional<LRESULT> OnCaptureChanged(WPARAM, LPARAM);
  std::optional<LRESULT> OnRunUpdate(WPARAM, LPARAM);
  std::optional<LRESULT> OnClose(WPARAM, LPARAM);
  std::optional<LRESULT> OnDestroy(WPARAM, LPARAM);
  // Makes the controls in tab order and ties their callbacks.
  void MakeControls();
  // Opens the popup menu of the file list on item (-1: none) at screen.
  void ShowFileMenu(int item, POINT screen);
  // Previews the file with the file list's focus rectangle.
  void PreviewCaretFile();
  // Shows what the run has left since the last look.
  void TakeRunUpdate();
  void OnRunEnded(const frontend::RunEnd& end);
  // Button1 as the run's state has it.
  void ShowRunState();
  void Layout();
  // The control that the form's table calls name; nullptr for none.
  Control* ControlNamed(std::string_view name);
  void SetTabOrder();
  // The window's smallest size: the form's minimum client area with the frame around it.
  SIZE MinimumFrame() const;
  // 1 or 2 when client x is on Splitter1 or Splitter2, else 0.
  int SplitterAt(int x) const;
  void DragSplitter(int x);
  void ApplyFonts();
  void ShowDirectoryList();
  void RereadFiles();
  void OpenHighlightedFolder();
  void AppendMemo(const std::vector<std::string>& lines);
  int Scale(int pixels) const;

  Presenter& presenter_;
  const sampling::LocaleSettingsData locale_;
  HWND window_ = nullptr;
  bool quitOnClose_ = false;
  UINT dpi_ = 96;
  std::filesystem::path directory_;
  std::vector<std::filesystem::path> directoryItems_;
  std::vector<frontend::BrowsePlace> places_;  // the drive box's entries
  std::vector<std::string> fileNames_;
  std::string popupName_;  // the file the popup menu was opened on
  std::string mask_;
  // Panel widths at 96 DPI; the splitters move them.
  int panel1Width_ = frontend::kPanel1Width;
  int panel3Width_ = frontend::kPanel3Width;
  int dragging_ = 0;  // 1 or 2 while a splitter is dragged
  GdiObject<HFONT> font_;
  // The fonts of the controls whose text is of another size than the form's.
  std::vector<GdiObject<HFONT>> otherFonts_;

  // The controls, by the form's names; the window destroys them with itself.
  ListBox DirectoryListBox1_;
  ComboBox DriveComboBox1_;
  Control Gauge1_;
  Control Label1_;
  ListBox FileListBox1_;
  ComboBox FilterComboBox1_;
  Button Button1_;
  LabeledEdit NumSamplesLE_;
  RadioGroup RadioGroup1_;
  Memo Memo1_;
  LabeledEdit MaxDurationLE_;
  Button StreamPerTypeCB_;
  Control ToolTip_;
  std::unique_ptr<PreviewWindow> preview_;

  int runsEnded_ = 0;
  // Last member: a run must have ended before the others go.
  std::unique_ptr<frontend::RunSession> session_;
};

}  // namespace win32
