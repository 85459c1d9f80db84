#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/browse_places.h"
#include "sampling/conversion/run_batch.h"
#include "sampling/draw/random_stream.h"
#include "sampling/platform/locale_settings.h"
#include "win32/presenter.h"

namespace win32 {

class PreviewWindow;

// The controls of the window, by the names the Qt window gives them too.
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
  const Controls& Parts() const { return controls_; }

  // Starts a run, or asks the running one to stop.
  void Button1Click();
  // Asks the run to stop; the button says so until it has ended.
  void StopRun();
  // Selects every file of the list.
  void Selectall1Click();
  // Opens a preview of file name of the list; nullptr after an error box.
  PreviewWindow* OpenPreview(const std::string& name);
  // The preview last opened, while it is open.
  PreviewWindow* Preview() const { return preview_.get(); }

  bool IsRunning() const { return running_; }
  // Runs ended since the window was created.
  int RunsEnded() const { return runsEnded_; }
  const std::filesystem::path& Directory() const { return directory_; }
  // Moves the directory list and the file list to folder.
  void SetDirectory(const std::filesystem::path& folder);

  // The window's part of the message loop: dialog keys (Tab, Alt+letter) and Ctrl+A
  // while the file list has the focus; true when msg was handled.
  bool PreTranslate(MSG& msg);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCreate();
  void OnCommand(int id, int code, HWND control);
  void OnContextMenu(HWND control, POINT screen);
  void OnRunEnded();
  void Layout();
  void PlaceRadioItems(int x, int y, int width, int height);
  // 1 or 2 when client x is on Splitter1 or Splitter2, else 0.
  int SplitterAt(int x) const;
  void DragSplitter(int x);
  void ApplyFonts();
  void ShowDirectoryList();
  void RereadFiles();
  void OpenHighlightedFolder();
  void AppendMemo(const std::vector<std::string>& lines);
  void FlushMessages();
  int Scale(int pixels) const;

  // On the worker thread.
  void Work(sampling::RunPlan plan);
  void PostLine(const std::string& line);

  class Sink;

  Presenter& presenter_;
  sampling::RandomStream& stream_;
  const sampling::LocaleSettingsData locale_;
  sampling::Converter convert_;
  HWND window_ = nullptr;
  Controls controls_;
  bool quitOnClose_ = false;
  UINT dpi_ = 96;
  std::filesystem::path directory_;
  std::vector<std::filesystem::path> directoryItems_;
  std::vector<frontend::BrowsePlace> places_;  // the drive box's entries
  std::vector<std::string> fileNames_;
  std::string popupName_;  // the file the popup menu was opened on
  std::string mask_;
  // Panel widths at 96 DPI; the splitters move them.
  int panel1Width_ = 193;
  int panel3Width_ = 247;
  int dragging_ = 0;  // 1 or 2 while a splitter is dragged
  struct FontDeleter {
    void operator()(HFONT font) const { DeleteObject(font); }
  };
  std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> font_, labelFont_, buttonFont_;
  std::unique_ptr<PreviewWindow> preview_;

  bool running_ = false;
  bool closeWanted_ = false;
  int runsEnded_ = 0;
  std::atomic<bool> stopRequested_ = false;
  std::mutex pendingMutex_;
  std::vector<std::string> pendingLines_;
  bool flushPosted_ = false;
  sampling::RunOutcome outcome_;
  std::string summary_;
  // Last member: a run must have ended before the others go.
  std::thread worker_;
};

}  // namespace win32
