// The Win32 window driven by its messages, as a user's clicks and keys reach it.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which it builds on
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>

#include "frontend/window_texts.h"
#include "recording_converter.h"
#include "sampling/platform/native_path.h"
#include "sampling/statistics/instance_description.h"
#include "test_files.h"
#include "win32/folder_listing.h"
#include "win32/gdi.h"
#include "win32/pie_gauge.h"
#include "win32/preview_window.h"
#include "win32/wide_text.h"
#include "window_driver.h"

namespace {

namespace fs = std::filesystem;
using sampling::testing::InstanceText;
using sampling::testing::ReadFile;
using sampling::testing::TempDir;
using sampling::testing::WriteFile;
using win32::Narrow;
using win32::Widen;
using namespace win32::testing;

// The example instances copied into each test folder, in the order the file list shows them;
// EachSaveModeWritesWhatSamplegenWrites also passes them to samplegen.exe in this order, so both
// runs convert the files in the same sequence.
const std::vector<std::string> kExamples = {"day_surgery.txt", "general_surgery.txt",
                                            "orthopaedics.txt"};

// Short form of Widen, used to compare the frontend's narrow texts with the wide texts that the
// controls hold.
std::wstring W(std::string_view text) { return Widen(text); }

// A folder holding copies of the example instances.
fs::path CopyExamples(const fs::path& folder) {
  // Makes any missing parents too, so a path such as scratch/instances works in one call;
  // copy_file without options throws when a target already exists, so a folder can be filled only
  // once.
  fs::create_directories(folder);
  for (const std::string& name : kExamples) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / name, folder / name);
  }
  return folder;
}

// Runs samplegen.exe in folder with args and waits for it; its exit status.
DWORD RunSamplegen(const std::wstring& args, const fs::path& folder) {
  // The build gives the path with forward slashes; make_preferred turns them into backslashes
  // before the path is used both as the program and as the quoted first word of the command line.
  const fs::path program = fs::path(SAMPLEGEN_PATH).make_preferred();
  // The quotes keep a program path with spaces as one argument; args are appended as they are, so
  // the names passed must not contain spaces.
  std::wstring commandLine = L"\"" + program.native() + L"\" " + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line buffer, so it gets the string's mutable data.
  // The working directory is folder, so the bare file names in args resolve there and the output
  // is written under it.
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &process)) {
    // A status that is not 0, so a process that could not be started fails the caller's check for
    // 0.
    return 999;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  // Starts as 1 so that a failed GetExitCodeProcess reads as a failed run rather than a success.
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

// Every file under root with its bytes, by path relative to root.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  // Recursive, so sample files in a Samples subfolder are included; only regular files are kept.
  // Keys are relative to root, so two trees under different roots compare equal when their
  // contents match.
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[sampling::PathText(entry.path().lexically_relative(root))] = ReadFile(entry.path());
    }
  }
  return files;
}

TEST(Win32Window, StartsWithItsDefaults) {
  TempDir scratch;
  const fs::path folder = CopyExamples(scratch.path() / "instances");
  // A file outside the default *.txt filter; the list below shows only the three examples.
  WriteFile(folder / "notes.dat", "not listed under *.txt\n");
  Window w(folder);
  const win32::Controls& c = w->Parts();
  EXPECT_EQ(Text(w->Handle()), W(frontend::kWindowCaption));
  EXPECT_EQ(Text(c.Button1), W(frontend::kGoCaption));
  EXPECT_EQ(Text(c.NumSamplesLE), L"10");
  EXPECT_EQ(Text(c.MaxDurationLE), L"1000");
  EXPECT_EQ(Text(c.Label1), W(frontend::kFileListLabel));
  EXPECT_EQ(Text(c.NumSamplesLabel), W(frontend::kNumSamplesLabel));
  EXPECT_EQ(Text(c.MaxDurationLabel), W(frontend::kMaxDurationLabel));
  EXPECT_EQ(Text(c.RadioGroup1), W(frontend::kSaveModeCaption));
  for (std::size_t i = 0; i < c.RadioItems.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(c.RadioItems[i]), W(frontend::kSaveModeItems[i]));
    // Only the third save mode (index 2) starts checked.
    EXPECT_EQ(SendMessageW(c.RadioItems[i], BM_GETCHECK, 0, 0) == BST_CHECKED, i == 2);
  }
  // The filter box has two entries and starts on the first, the one that lists only .txt files.
  EXPECT_EQ(SendMessageW(c.FilterComboBox1, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessageW(c.FilterComboBox1, CB_GETCOUNT, 0, 0), 2);
  EXPECT_FALSE(IsWindowVisible(c.Gauge1));
  EXPECT_EQ(Text(c.Memo1), L"");
  EXPECT_EQ(Text(c.StreamPerTypeCB), W(frontend::kStreamPerTypeBox));
  EXPECT_EQ(SendMessageW(c.StreamPerTypeCB, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(
      Items(c.FileListBox1),
      (std::vector<std::wstring>{L"day_surgery.txt", L"general_surgery.txt", L"orthopaedics.txt"}));
  EXPECT_TRUE(SelectedItems(c.FileListBox1).empty());
  EXPECT_EQ(w->Directory(), folder);
  // A client area of 722 x 508 at 96 DPI.
  RECT client;
  GetClientRect(w->Handle(), &client);
  // Every size is checked through MulDiv, so at 144 DPI the 722 pixel width is expected as 1083.
  const int dpi = static_cast<int>(GetDpiForWindow(w->Handle()));
  EXPECT_EQ(client.right, MulDiv(722, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(508, dpi, 96));
  // The check box in Panel3, the right-hand 247 pixels, at 6, 214, 235 x 17.
  RECT box;
  GetWindowRect(c.StreamPerTypeCB, &box);
  // Converts the screen rectangle to the main window's client coordinates; a RECT is laid out as
  // two POINTs.
  MapWindowPoints(nullptr, w->Handle(), reinterpret_cast<POINT*>(&box), 2);
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  // At 96 DPI: 722 - 247 + 6 = 481, the box's left edge six pixels inside Panel3.
  EXPECT_EQ(box.left, client.right - scale(247) + scale(6));
  EXPECT_EQ(box.top, scale(214));
  EXPECT_EQ(box.right - box.left, scale(235));
  EXPECT_EQ(box.bottom - box.top, scale(17));
}

TEST(Win32Window, TabOrderFollowsThePanels) {
  TempDir scratch;
  Window w(CopyExamples(scratch.path() / "instances"));
  const win32::Controls& c = w->Parts();
  const HWND expected[] = {
      c.DirectoryListBox1, c.DriveComboBox1, c.FileListBox1, c.FilterComboBox1, c.Button1,
      c.NumSamplesLE,      c.RadioItems[2],  c.Memo1,        c.MaxDurationLE,   c.StreamPerTypeCB};
  // The walk starts at the first expected control, so the loop checks from index 1, each step
  // taking the next tab stop after the one before.
  HWND control = c.DirectoryListBox1;
  for (std::size_t i = 1; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    control = GetNextDlgTabItem(w->Handle(), control, FALSE);
    EXPECT_EQ(control, expected[i]);
  }
}

// Each save mode writes the files that samplegen.exe writes for the same files in the
// same order, byte for byte.
TEST(Win32Window, EachSaveModeWritesWhatSamplegenWrites) {
  // When SAMPLEGEN_WINDOW_OUTPUT is set, each mode's window output is copied under it for
  // inspection.
  const char* keep = std::getenv("SAMPLEGEN_WINDOW_OUTPUT");
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    TempDir scratch;
    const fs::path windowFolder = CopyExamples(scratch.path() / "window");
    const fs::path cliFolder = CopyExamples(scratch.path() / "cli");
    Window w(windowFolder);
    const win32::Controls& c = w->Parts();
    // The radio item's index is the save mode, the same number given to samplegen.exe as -s.
    Click(c.RadioItems[static_cast<std::size_t>(mode)]);
    // LB_SETSEL with -1 as the index selects every item of the multi-select list.
    SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, -1);
    ASSERT_TRUE(RunToEnd(*w));
    EXPECT_TRUE(w.presenter.errors.empty());
    EXPECT_TRUE(w.presenter.reports.empty());
    EXPECT_EQ(Text(c.Button1), W(frontend::kGoCaption));
    EXPECT_FALSE(IsWindowVisible(c.Gauge1));

    std::wstring args = L"-s " + std::to_wstring(mode) + L" -q";
    for (const std::string& name : kExamples) args += L" " + Widen(name);
    ASSERT_EQ(RunSamplegen(args, cliFolder), 0u);
    const auto windowFiles = FilesUnder(windowFolder);
    EXPECT_EQ(windowFiles, FilesUnder(cliFolder));
    // Six files: the three copied instances and one sample file for each.
    EXPECT_EQ(windowFiles.size(), 6u);
    if (keep != nullptr) {
      const fs::path kept = fs::path(keep) / ("mode" + std::to_string(mode));
      // Clears an earlier copy so files from a previous run do not mix in; fs::copy needs the
      // parent folder to exist.
      fs::remove_all(kept);
      fs::create_directories(kept.parent_path());
      fs::copy(windowFolder, kept, fs::copy_options::recursive);
    }
  }
}

TEST(Win32Window, SettingsThatDoNotConvertShowTheBoxAndStayIdle) {
  struct Case {
    const wchar_t* samples;
    const wchar_t* maximum;
    // Examples traced: "10 " with its trailing space and "1.5" are refused as a sample count,
    // while "0" samples and "1000,5" as maximum go ahead and still write a sample file.
    std::string_view box;  // empty: the run goes ahead
  } cases[] = {
      {L"", L"1000", frontend::kBadSampleCount},
      {L"ten", L"1000", frontend::kBadSampleCount},
      {L"1.5", L"1000", frontend::kBadSampleCount},
      {L"10 ", L"1000", frontend::kBadSampleCount},
      {L"10", L"", frontend::kBadMaximum},
      {L"10", L"abc", frontend::kBadMaximum},
      {L"10", L"1000,5", {}},
      {L"0", L"1000", {}},
      {L"-5", L"1000", frontend::kBadSampleCount},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(Narrow(std::wstring(test.samples) + L" / " + test.maximum));
    TempDir scratch;
    const fs::path folder = CopyExamples(scratch.path() / "instances");
    Window w(folder);
    const win32::Controls& c = w->Parts();
    SetText(c.NumSamplesLE, test.samples);
    SetText(c.MaxDurationLE, test.maximum);
    // Selects only item 0, day_surgery.txt, the file whose sample file is checked below.
    SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, 0);
    ASSERT_TRUE(RunToEnd(*w));
    if (test.box.empty()) {
      EXPECT_TRUE(w.presenter.errors.empty());
      EXPECT_TRUE(fs::exists(folder / "Samples" / "Samples_day_surgery.txt"));
    } else {
      // Exactly one box, with the expected text and no other.
      EXPECT_EQ(w.presenter.errors, std::vector<std::wstring>{W(test.box)});
      // No Samples folder at all: a refused setting ends things before any output is written.
      EXPECT_FALSE(fs::exists(folder / "Samples"));
      EXPECT_EQ(Text(c.Memo1), L"");
    }
    EXPECT_EQ(Text(c.Button1), W(frontend::kGoCaption));
    EXPECT_FALSE(IsWindowVisible(c.Gauge1));
    EXPECT_FALSE(w->IsRunning());
  }
}

// The box that the user sees: found by its caption while it is up, its buttons and
// texts read, and closed by a click on its one button.
TEST(Win32Window, ErrorBoxHasOneAbortButton) {
  TempDir scratch;
  // The real presenter, so an actual box appears and Click below does not return until another
  // thread closes it.
  win32::BoxPresenter presenter;
  sampling::RandomStream stream;
  win32::MainWindow window(presenter, stream, sampling::LocaleSettingsData{});
  ASSERT_TRUE(window.Create(CopyExamples(scratch.path() / "instances"), false));
  // Shown and pumped so that the box has a visible owner to open over.
  ShowWindow(window.Handle(), SW_SHOWNORMAL);
  Pump(window);
  struct Seen {
    std::vector<std::wstring> buttons;
    std::vector<std::wstring> texts;
  } seen;
  std::atomic<bool> closed = false;
  // Polls every 20 ms for up to a minute for a visible dialog with the error caption, reads its
  // children and closes it.
  std::thread closer([&] {
    const ULONGLONG giveUp = GetTickCount64() + 60000;
    while (GetTickCount64() < giveUp) {
      // "#32770" is the standard Windows dialog class, the class of message boxes.
      const HWND box = FindWindowW(L"#32770", W(frontend::kErrorCaption).c_str());
      if (box != nullptr && IsWindowVisible(box)) {
        // The lambda captures nothing, so it converts to the callback type; the results travel
        // through the LPARAM. Buttons go to one list, every other child to the texts.
        EnumChildWindows(
            box,
            [](HWND child, LPARAM data) -> BOOL {
              auto& found = *reinterpret_cast<Seen*>(data);
              wchar_t className[32] = {};
              GetClassNameW(child, className, 32);
              (_wcsicmp(className, L"Button") == 0 ? found.buttons : found.texts)
                  .push_back(Text(child));
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&seen));
        const HWND button = FindWindowExW(box, nullptr, L"Button", nullptr);
        // The click closes the box, which lets Click on the main thread return.
        if (button != nullptr) SendMessageW(button, BM_CLICK, 0, 0);
        closed = true;
        return;
      }
      Sleep(20);
    }
  });
  SetText(window.Parts().NumSamplesLE, L"many");
  Click(window.Parts().Button1);  // returns when the box has been closed
  closer.join();
  ASSERT_TRUE(closed);
  // The box has exactly one button, and it carries the abort caption.
  EXPECT_EQ(seen.buttons, std::vector<std::wstring>{W(frontend::kAbortButton)});
  EXPECT_NE(std::find(seen.texts.begin(), seen.texts.end(), W(frontend::kBadSampleCount)),
            seen.texts.end());
  EXPECT_EQ(Text(window.Parts().Button1), W(frontend::kGoCaption));
}

// STOP, or closing the window, while the second of three files is converted: that file
// ends after its current row, the third is not converted; a closed window stays until
// the run has ended, then goes.
TEST(Win32Window, StopOrCloseDuringTheSecondOfThreeFiles) {
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "close" : "STOP");
    TempDir scratch;
    const fs::path folder = scratch.path() / "instances";
    fs::create_directories(folder);
    std::vector<std::string> rows;
    // Fifty rows per file, so stopping partway through the second file is visible in its line
    // count.
    for (int i = 0; i < 50; ++i) rows.push_back("r" + std::to_string(i) + "\t3\t0.4\t5");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
      WriteFile(folder / name, InstanceText(rows));
    // The second file's conversion waits at the gate, inside its first row, until STOP
    // has been clicked.
    std::atomic<int> files = 0;
    std::atomic<bool> atGate = false, open = false;
    // Wraps the run's observer: its first StopRequested call, made on the converting thread, marks
    // the gate as reached and blocks until the test opens it; later calls go straight through.
    struct Gate : sampling::ConversionObserver {
      sampling::ConversionObserver& inner;
      std::atomic<bool>& atGate;
      std::atomic<bool>& open;
      bool waited = false;
      Gate(sampling::ConversionObserver& i, std::atomic<bool>& a, std::atomic<bool>& o)
          : inner(i), atGate(a), open(o) {}
      void Message(const std::string& line) override { inner.Message(line); }
      bool StopRequested() override {
        if (!waited) {
          waited = true;
          atGate = true;
          while (!open) Sleep(1);
        }
        // After the gate, the window's own answer decides, so a STOP or close made meanwhile ends
        // the file.
        return inner.StopRequested();
      }
    };
    // Counts every conversion started; only the second (b.txt) runs behind the gate, and a third
    // call would show up in files.
    auto convert = [&](const fs::path& instanceFolder, const std::string& name,
                       const fs::path& outputFolder, const sampling::RunSettings& settings,
                       sampling::RandomStream& stream, sampling::ConversionObserver& observer) {
      if (++files != 2) {
        return sampling::ProcessInstanceFile(instanceFolder, name, outputFolder, settings, stream,
                                             observer);
      }
      Gate gate(observer, atGate, open);
      return sampling::ProcessInstanceFile(instanceFolder, name, outputFolder, settings, stream,
                                           gate);
    };
    Window w(folder, convert);
    const win32::Controls& c = w->Parts();
    SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, -1);
    Click(c.Button1);
    // Click starts the run and returns while it is still going.
    ASSERT_TRUE(w->IsRunning());
    // Waits until the worker is blocked inside b.txt, so the window's state below is read mid-run.
    ASSERT_TRUE(PumpUntil(*w, [&] { return atGate.load(); }));
    Pump(*w);  // the first file's end was posted before the gate was reached
    EXPECT_EQ(Text(c.Button1), W(frontend::kStopCaption));
    EXPECT_TRUE(IsWindowVisible(c.Gauge1));
    // One of three files finished: 100 / 3 gives 33.
    EXPECT_EQ(SendMessageW(c.Gauge1, win32::kGaugeGetPercent, 0, 0), 33);
    if (close) {
      // Closing mid-run does not destroy the window: the handle stays valid, the run goes on and
      // the memo says why.
      SendMessageW(w->Handle(), WM_CLOSE, 0, 0);
      EXPECT_TRUE(IsWindow(w->Handle()));
      EXPECT_TRUE(w->IsRunning());
      EXPECT_NE(Text(c.Memo1).find(W(frontend::kClosingDuringRun)), std::wstring::npos);
    } else {
      Click(c.Button1);  // STOP
    }
    // Either way the button shows the stopping caption and is disabled, so it cannot be clicked
    // again before the run ends.
    EXPECT_EQ(Text(c.Button1), W(frontend::kStoppingCaption));
    EXPECT_FALSE(IsWindowEnabled(c.Button1));
    // Lets the worker go on; its next check sees the stop, so b.txt ends after its current row.
    open = true;
    ASSERT_TRUE(PumpUntil(*w, [&] { return !w->IsRunning(); }));
    // Only two conversions ran: c.txt never reached the converter.
    EXPECT_EQ(files.load(), 2);
    const auto lines = [](const fs::path& path) {
      return sampling::testing::SplitCrLfLines(ReadFile(path)).size();
    };
    // Ten header lines give a sample file header of twelve, then a line per row.
    EXPECT_EQ(lines(folder / "Samples" / "Samples_a.txt"), 12u + 50u);
    // b.txt stopped: its header at least, but fewer than all 50 rows.
    EXPECT_LT(lines(folder / "Samples" / "Samples_b.txt"), 12u + 50u);
    EXPECT_GE(lines(folder / "Samples" / "Samples_b.txt"), 12u);
    EXPECT_FALSE(fs::exists(folder / "Samples" / "Samples_c.txt"));
    if (close) {
      // Once the run ended, the closed window was destroyed and the handle cleared.
      EXPECT_EQ(w->Handle(), nullptr);
    } else {
      EXPECT_EQ(Text(c.Button1), W(frontend::kGoCaption));
      EXPECT_TRUE(IsWindowEnabled(c.Button1));
      EXPECT_FALSE(IsWindowVisible(c.Gauge1));
    }
  }
}

// Ctrl+A reaches the list as the message loop gets it from the keyboard.
void PressCtrlA(win32::MainWindow& window, HWND target) {
  // Marks Control as down in this thread's keyboard state, so that a key-state check made while
  // the posted messages are handled sees Ctrl held.
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  // Posted rather than sent, so the keys pass through the message loop in Pump as real keystrokes
  // do. The key-up's lParam sets bit 30 (key was down) and bit 31 (being released).
  PostMessageW(target, WM_KEYDOWN, 'A', 1);
  PostMessageW(target, WM_KEYUP, 'A', 1 | (1u << 30) | (1u << 31));
  Pump(window);
  // Releases Control again so later keystrokes in this thread do not see it held.
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

TEST(Win32Window, CtrlASelectsAllOnlyWhileTheListHasTheFocus) {
  TempDir scratch;
  Window w(CopyExamples(scratch.path() / "instances"));
  const win32::Controls& c = w->Parts();
  // Ctrl+A in the samples edit leaves the file list's selection alone.
  PressCtrlA(*w, c.NumSamplesLE);
  EXPECT_TRUE(SelectedItems(c.FileListBox1).empty());
  PressCtrlA(*w, c.FileListBox1);
  EXPECT_EQ(SelectedItems(c.FileListBox1), (std::vector<int>{0, 1, 2}));
  SendMessageW(c.FileListBox1, LB_SETSEL, FALSE, -1);
  // The menu handler called directly selects all as Ctrl+A does.
  w->Selectall1Click();  // the popup menu's "&Select all"
  EXPECT_EQ(SelectedItems(c.FileListBox1), (std::vector<int>{0, 1, 2}));
}

TEST(Win32Window, FilterSwitchRereadsAndClearsTheSelection) {
  TempDir scratch;
  const fs::path folder = CopyExamples(scratch.path() / "instances");
  WriteFile(folder / "notes.dat", "x\n");
  WriteFile(folder / "Makefile", "x\n");
  Window w(folder);
  const win32::Controls& c = w->Parts();
  // Selects item 1 first, to show that the filter switch clears it.
  SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, 1);
  SendMessageW(c.FilterComboBox1, CB_SETCURSEL, 1, 0);
  // CB_SETCURSEL does not notify the parent, so the selection-change notice is sent by hand as a
  // user's pick would send it.
  SendMessageW(w->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c.FilterComboBox1), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(c.FilterComboBox1));
  // The second filter lists every file; Makefile falls between general_surgery.txt and notes.dat,
  // an order that ignores case.
  EXPECT_EQ(Items(c.FileListBox1),
            (std::vector<std::wstring>{L"day_surgery.txt", L"general_surgery.txt", L"Makefile",
                                       L"notes.dat", L"orthopaedics.txt"}));
  EXPECT_TRUE(SelectedItems(c.FileListBox1).empty());
}

// Started on files of one folder, the window selects just them, under the filter that the
// command line chose for them.
TEST(Win32Window, StartFilesAreSelected) {
  TempDir scratch;
  const fs::path folder = CopyExamples(scratch.path() / "instances");
  WriteFile(folder / "notes.dat", "x\n");
  Window w(folder);
  const win32::Controls& c = w->Parts();
  const auto selectedNames = [&] {
    const std::vector<std::wstring> items = Items(c.FileListBox1);
    std::vector<std::wstring> names;
    for (const int index : SelectedItems(c.FileListBox1)) {
      names.push_back(items.at(static_cast<std::size_t>(index)));
    }
    return names;
  };
  // Item 0 is selected first, to show that SelectFiles replaces the selection rather than adding
  // to it.
  SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, 0);
  // Names given in any order come back in the list's order; the second argument is the filter's
  // index.
  w->SelectFiles({"orthopaedics.txt", "general_surgery.txt"}, 0);
  EXPECT_EQ(selectedNames(),
            (std::vector<std::wstring>{L"general_surgery.txt", L"orthopaedics.txt"}));
  // notes.dat is listed only under the second filter, which this call switches to.
  w->SelectFiles({"notes.dat", "day_surgery.txt"}, 1);
  EXPECT_EQ(SendMessageW(c.FilterComboBox1, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(selectedNames(), (std::vector<std::wstring>{L"day_surgery.txt", L"notes.dat"}));
}

TEST(Win32Window, FolderListOpensAFolderOnDoubleClick) {
  TempDir scratch;
  const fs::path folder = CopyExamples(scratch.path() / "instances");
  fs::create_directories(folder / "more");
  WriteFile(folder / "more" / "x.txt", "x\n");
  Window w(folder);
  const win32::Controls& c = w->Parts();
  // Save mode 0 writes beside the instances; the list shows it only once re-read.
  Click(c.RadioItems[0]);
  SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, 0);
  ASSERT_TRUE(RunToEnd(*w));
  // The run does not re-read the list: still three files, and the selection is kept.
  EXPECT_EQ(Items(c.FileListBox1).size(), 3u);
  EXPECT_EQ(SelectedItems(c.FileListBox1), std::vector<int>{0});

  const std::vector<std::wstring> folders = Items(c.DirectoryListBox1);
  // Folder entries carry leading spaces, so the entry is found by substring.
  const auto more = std::find_if(folders.begin(), folders.end(), [](const std::wstring& item) {
    return item.find(L"more") != std::wstring::npos;
  });
  ASSERT_NE(more, folders.end());
  // LB_SETCURSEL alone sends no notice to the window, as a single click that only moves the
  // highlight.
  SendMessageW(c.DirectoryListBox1, LB_SETCURSEL, static_cast<WPARAM>(more - folders.begin()), 0);
  EXPECT_EQ(w->Directory(), folder);  // a single click only moves the highlight
  // The double-click notice, as the list sends it, opens the highlighted folder.
  SendMessageW(w->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c.DirectoryListBox1), LBN_DBLCLK),
               reinterpret_cast<LPARAM>(c.DirectoryListBox1));
  EXPECT_EQ(w->Directory(), folder / "more");
  EXPECT_EQ(Items(c.FileListBox1), std::vector<std::wstring>{L"x.txt"});

  // Back up: the parent is the item above; the sample file is listed now.
  const std::vector<std::wstring> chain = Items(c.DirectoryListBox1);
  // The highlight sits on the opened folder; the entry above it in the chain is its parent.
  const auto current = SendMessageW(c.DirectoryListBox1, LB_GETCURSEL, 0, 0);
  ASSERT_GT(current, 0);
  SendMessageW(c.DirectoryListBox1, LB_SETCURSEL, static_cast<WPARAM>(current - 1), 0);
  SendMessageW(w->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c.DirectoryListBox1), LBN_DBLCLK),
               reinterpret_cast<LPARAM>(c.DirectoryListBox1));
  EXPECT_EQ(w->Directory(), folder);
  EXPECT_EQ(Items(c.FileListBox1),
            (std::vector<std::wstring>{L"day_surgery.txt", L"general_surgery.txt",
                                       L"orthopaedics.txt", L"Samples_day_surgery.txt"}));
  // Re-reading the folder clears the file selection.
  EXPECT_TRUE(SelectedItems(c.FileListBox1).empty());
}

// The drives come first; the home folder and the others follow (Win32Finish.*).
TEST(Win32Window, DriveSelectorListsTheDrivesAndShowsTheFoldersDrive) {
  TempDir scratch;
  Window w(CopyExamples(scratch.path() / "instances"));
  // The root of the scratch folder's drive, for example C:\.
  const fs::path root = scratch.path().root_path();
  w->SetDirectory(root);
  const HWND drives = w->Parts().DriveComboBox1;
  const std::vector<std::wstring> expected = win32::ListDrives();
  // More entries than drives, since the home folder and the other places follow them.
  ASSERT_GT(static_cast<std::size_t>(SendMessageW(drives, CB_GETCOUNT, 0, 0)), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    wchar_t text[16] = {};
    SendMessageW(drives, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(text, expected[i]);
  }
  const auto index = SendMessageW(drives, CB_GETCURSEL, 0, 0);
  ASSERT_GE(index, 0);
  wchar_t shown[16] = {};
  SendMessageW(drives, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown));
  // Compared without case, since the drive letter's case may differ between the path and the list
  // entry.
  EXPECT_EQ(_wcsicmp(shown, root.c_str()), 0);
}

// Dragging Splitter1 to 30 pixels or less collapses the folder panel.
TEST(Win32Window, SplitterCollapsesAPanel) {
  TempDir scratch;
  Window w(CopyExamples(scratch.path() / "instances"));
  const win32::Controls& c = w->Parts();
  const int dpi = static_cast<int>(GetDpiForWindow(w->Handle()));
  const auto width = [](HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return r.right - r.left;
  };
  // The folder list starts 193 pixels wide at 96 DPI, with the splitter just to its right at 194.
  ASSERT_EQ(width(c.DirectoryListBox1), MulDiv(193, dpi, 96));
  const auto drag = [&](int from, int to) {
    // Mouse messages sent to the main window at client x positions, as a drag on the splitter
    // would produce them.
    SendMessageW(w->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 10));
    SendMessageW(w->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 10));
    SendMessageW(w->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(to, 10));
  };
  // Dragging from 194 to 100 leaves the folder list 100 wide.
  drag(MulDiv(194, dpi, 96), MulDiv(100, dpi, 96));
  EXPECT_EQ(width(c.DirectoryListBox1), MulDiv(100, dpi, 96));
  // Dragging to 30 collapses the list to width 0; Panel3's button keeps its 235.
  drag(MulDiv(101, dpi, 96), MulDiv(30, dpi, 96));
  EXPECT_EQ(width(c.DirectoryListBox1), 0);
  EXPECT_EQ(width(c.Button1), MulDiv(235, dpi, 96));
}

// The window goes no smaller than the form's minimum, where every control is whole; in
// a larger window the memo keeps its corner and reaches to 6 pixels from Panel3's edges.
TEST(Win32Window, MinimumSizeAndAMemoThatGrows) {
  TempDir scratch;
  Window w(CopyExamples(scratch.path() / "instances"));
  const win32::Controls& c = w->Parts();
  const int dpi = static_cast<int>(GetDpiForWindow(w->Handle()));
  const auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  // The client area that a frame of width x height gives, as the window takes it.
  const auto resize = [&](int width, int height) {
    // AdjustWindowRectExForDpi turns the wanted client size into the frame size for the window's
    // styles (no menu), so the cases name client sizes.
    RECT frame{0, 0, scale(width), scale(height)};
    AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(w->Handle(), GWL_STYLE)),
                             FALSE, static_cast<DWORD>(GetWindowLongPtrW(w->Handle(), GWL_EXSTYLE)),
                             static_cast<UINT>(dpi));
    SetWindowPos(w->Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Lets the window handle the size messages before it is measured.
    Pump(*w);
    RECT client;
    GetClientRect(w->Handle(), &client);
    return client;
  };
  const auto place = [&](HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, w->Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  struct Case {
    int width, height;  // asked for
    int memoW, memoH;   // at 96 DPI
  } cases[] = {
      {722, 508, 235, 202},
      {494, 320, 235, 202},
      {646, 503, 235, 202},
      {722, 708, 235, 407},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
    const RECT client = resize(k.width, k.height);
    // 646 x 503 is the smallest client area: asking for 494 x 320 still gives 646 x 503.
    EXPECT_EQ(client.right, scale(std::max(k.width, 646)));
    EXPECT_EQ(client.bottom, scale(std::max(k.height, 503)));
    const RECT memo = place(c.Memo1);
    // Left at 481 and 235 wide at 96 DPI for a 722 width, so its right edge is six pixels from the
    // window's right edge.
    EXPECT_EQ(memo.left, client.right - scale(247) + scale(6));
    EXPECT_EQ(memo.top, scale(295));
    EXPECT_EQ(memo.right - memo.left, scale(k.memoW));
    // At 722 x 708 the memo runs from 295 to 702, six short of the bottom; at 508 and less its
    // height stays 202.
    EXPECT_EQ(memo.bottom - memo.top, scale(k.memoH));
    for (const HWND control : {c.Button1, c.Memo1, c.Gauge1, c.FilterComboBox1, c.MaxDurationLE,
                               c.StreamPerTypeCB, c.DriveComboBox1}) {
      const RECT r = place(control);
      // Each control lies wholly inside the client area; the failure message names it by its ID.
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom)
          << GetDlgCtrlID(control);
    }
  }
}

// A file that went after it was listed ends the run; the report is titled after the
// program's file name, win32_window_tests.exe: cut at the first ".", its first letter
// kept and the rest in lower case.
TEST(Win32Window, AnErrorThatEndsTheRunIsReported) {
  TempDir scratch;
  const fs::path folder = CopyExamples(scratch.path() / "instances");
  Window w(folder);
  const win32::Controls& c = w->Parts();
  SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, -1);
  // Removed after the list was read, so it is still selected but missing when its turn comes.
  fs::remove(folder / "general_surgery.txt");
  ASSERT_TRUE(RunToEnd(*w));
  ASSERT_EQ(w.presenter.reports.size(), 1u);
  // rfind at position 0 checks that the report begins with the title.
  EXPECT_EQ(w.presenter.reports[0].rfind(L"win32_window_tests: ", 0), 0u) << w.presenter.reports[0];
  EXPECT_NE(w.presenter.reports[0].find(L"general_surgery.txt"), std::wstring::npos);
  // The file before the missing one was converted; the one after was not, since the error ended
  // the run.
  EXPECT_TRUE(fs::exists(folder / "Samples" / "Samples_day_surgery.txt"));
  EXPECT_FALSE(fs::exists(folder / "Samples" / "Samples_orthopaedics.txt"));
  EXPECT_EQ(Text(c.Button1), W(frontend::kGoCaption));
  EXPECT_FALSE(IsWindowVisible(c.Gauge1));
  EXPECT_FALSE(MemoLines(c.Memo1).empty());
}

// "trail.txt." in the list of all files is that file, not trail.txt; its sample file
// would be saved under trail.txt's name, so the run ends with the error box and
// trail.txt's sample file stays.
TEST(Win32Window, NameThatWin32WouldShortenIsReported) {
  TempDir scratch;
  const fs::path folder = scratch.path() / "instances";
  fs::create_directories(folder / "Samples");
  WriteFile(folder / "trail.txt", InstanceText({"a\t3\t0.5\t10"}));
  // The verbatim path keeps the trailing dot, which ordinary Win32 path handling would strip.
  WriteFile(sampling::VerbatimPath(folder / L"trail.txt."), InstanceText({"b\t3\t0.5\t10"}));
  // Known contents, to show below that the run did not overwrite this sample file.
  WriteFile(folder / "Samples" / "Samples_trail.txt", "earlier");
  Window w(folder);
  const win32::Controls& c = w->Parts();
  // Switches to the list of all files and sends the notice by hand, as CB_SETCURSEL sends none.
  SendMessageW(c.FilterComboBox1, CB_SETCURSEL, 1, 0);
  SendMessageW(w->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c.FilterComboBox1), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(c.FilterComboBox1));
  const std::vector<std::wstring> items = Items(c.FileListBox1);
  const auto listed = std::find(items.begin(), items.end(), L"trail.txt.");
  ASSERT_NE(listed, items.end());
  SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, listed - items.begin());
  ASSERT_TRUE(RunToEnd(*w));
  ASSERT_EQ(w.presenter.reports.size(), 1u);
  EXPECT_NE(w.presenter.reports[0].find(L"Samples_trail.txt.\": the name ends in a dot or a space"),
            std::wstring::npos)
      << w.presenter.reports[0];
  EXPECT_EQ(ReadFile(folder / "Samples" / "Samples_trail.txt"), "earlier");
  // Removed through the verbatim path, since the plain form names trail.txt.
  fs::remove(sampling::VerbatimPath(folder / L"trail.txt."));
}

TEST(Win32Window, HiddenAndSystemFilesAreNotListed) {
  TempDir scratch;
  const fs::path folder = scratch.path() / "instances";
  fs::create_directories(folder);
  for (const char* name : {"shown.txt", "hidden.txt", "system.txt", ".dot.txt"}) {
    WriteFile(folder / name, "x\n");
  }
  // A folder whose name matches *.txt; the list below shows that it, the hidden and system files
  // and the file starting with a dot are all left out.
  fs::create_directories(folder / "folder.txt");
  SetFileAttributesW((folder / "hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW((folder / "system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM);
  Window w(folder);
  EXPECT_EQ(Items(w->Parts().FileListBox1), std::vector<std::wstring>{L"shown.txt"});
}

TEST(Win32Window, MemoKeepsTheMessagesOfEveryRun) {
  TempDir scratch;
  const fs::path folder = scratch.path() / "instances";
  fs::create_directories(folder);
  // A row name in the Windows code page, as the original program's files have them.
  WriteFile(folder / "a.txt", InstanceText({"good\t3\t0.4\t5",
                                            "H\xFC"
                                            "ft\tx\t0.4\t5"}));
  Window w(folder);
  const win32::Controls& c = w->Parts();
  SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, 0);
  ASSERT_TRUE(RunToEnd(*w));
  const std::vector<std::wstring> first = MemoLines(c.Memo1);
  ASSERT_EQ(first.size(), 3u);  // the file's name, the unreadable row, the summary
  EXPECT_EQ(first[0], L"a.txt:");
  // Its tabs as the spaces to the next stop of eight characters.
  EXPECT_EQ(first[1], L"cannot interpret line: H\u00FCft     x       0.4     5");
  // A second run on the same file appends to the memo rather than clearing it.
  SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, 0);
  ASSERT_TRUE(RunToEnd(*w));
  const std::vector<std::wstring> both = MemoLines(c.Memo1);
  ASSERT_EQ(both.size(), 6u);
  EXPECT_EQ(both[1], first[1]);
  EXPECT_EQ(both[4], first[1]);
}

// The check box reaches the run's settings; the engine's notice that the run's stream
// came round reaches the memo once, naming the box.
TEST(Win32Window, StreamPerTypeBoxReachesTheRun) {
  for (const bool ticked : {false, true}) {
    SCOPED_TRACE(ticked);
    TempDir scratch;
    const fs::path folder = scratch.path() / "instances";
    fs::create_directories(folder);
    WriteFile(folder / "a.txt", InstanceText({"good\t3\t0.4\t5"}));
    std::vector<sampling::RunSettings> seen;
    // The recording converter keeps the settings each conversion receives, one entry per file
    // converted.
    Window w(folder, sampling::testing::RecordingConverter(seen));
    const win32::Controls& c = w->Parts();
    if (ticked) Click(c.StreamPerTypeCB);
    EXPECT_EQ(SendMessageW(c.StreamPerTypeCB, BM_GETCHECK, 0, 0) == BST_CHECKED, ticked);
    SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, 0);
    ASSERT_TRUE(RunToEnd(*w));
    ASSERT_EQ(seen.size(), 1u);
    // The box picks the stream kind: a stream per type when ticked, one for the whole run
    // otherwise.
    EXPECT_EQ(seen[0].Stream, ticked ? sampling::StreamKind::kType : sampling::StreamKind::kRun);
    // The type seed is 12345 whether or not the box is ticked.
    EXPECT_EQ(seen[0].TypeSeed, 12345u);
    const std::vector<std::wstring> lines = MemoLines(c.Memo1);
    // The notice appears exactly once, for either state of the box.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         L"the random stream has come round to where it started: later samples "
                         L"repeat earlier ones (tick \"One stream per surgery type\")"),
              1);
  }
}

TEST(Win32Window, PreviewShowsEveryReadableRow) {
  TempDir scratch;
  const fs::path folder = CopyExamples(scratch.path() / "instances");
  Window w(folder);
  // The preview reads the maximum when it opens; an unreadable one keeps it shut
  // (ABadMaximumKeepsThePreviewShut).
  SetText(w->Parts().MaxDurationLE, L"60");
  win32::PreviewWindow* preview = w->OpenPreview("day_surgery.txt");
  ASSERT_NE(preview, nullptr);
  const HWND table = preview->Table();
  // Types 1 to 4 of the example, one table row each, named in the first column.
  ASSERT_EQ(SendMessageW(table, LVM_GETITEMCOUNT, 0, 0), 4);
  const auto cell = [&](int row, int column) {
    wchar_t text[64] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 64;
    SendMessageW(table, LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&item));
    return std::wstring(text);
  };
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    // The first column holds the type's number, counting from 1.
    EXPECT_EQ(cell(row, 0), std::to_wstring(row + 1));
    // From column 1 on, each cell matches the description's cell of the same index.
    const auto cells =
        sampling::DescriptionCells(preview->Description().rows[static_cast<std::size_t>(row)]);
    for (int column = 1; column < static_cast<int>(cells.size()); ++column) {
      EXPECT_EQ(cell(row, column), Widen(cells[static_cast<std::size_t>(column)]));
    }
  }
  // Row 1 (mu 2.8, sigma 0.4, shift 5): exp(2.8) + 5 is the median below any maximum
  // that keeps half of the draws.
  EXPECT_EQ(cell(0, 1), L"2.8");
  EXPECT_EQ(cell(0, 2), L"0.4");
  EXPECT_EQ(cell(0, 3), L"5");
  EXPECT_EQ(preview->ShownRow(), 0);
  // Selecting a row changes the row the preview shows.
  preview->SelectRow(2);
  EXPECT_EQ(preview->ShownRow(), 2);
  // The texts the Qt preview shows too: its title, the table's captions, the heading.
  EXPECT_EQ(Text(preview->Handle()), L"Preview - day_surgery.txt");
  const HWND header = ListView_GetHeader(table);
  const auto caption = [&](int column) {
    wchar_t text[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    Header_GetItem(header, column, &item);
    return std::wstring(text);
  };
  EXPECT_EQ(caption(0), L"Name");
  EXPECT_EQ(caption(4), L"Kept chance");
  EXPECT_EQ(caption(5), L"Draws per sample");
  // No column cuts its caption: the header draws it three edges in from either side.
  const int margins = 6 * GetSystemMetricsForDpi(SM_CXEDGE, GetDpiForWindow(table));
  for (int column = 0; column < 10; ++column) {
    SCOPED_TRACE(column);
    // The captions are measured in the table's font, the width they are drawn at.
    const win32::WindowDc dc(table);
    const win32::SelectedObject font(
        dc.Get(), reinterpret_cast<HFONT>(SendMessageW(table, WM_GETFONT, 0, 0)));
    SIZE size{};
    const std::wstring text = caption(column);
    GetTextExtentPoint32W(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    EXPECT_GE(ListView_GetColumnWidth(table, column), size.cx + margins);
  }
}

TEST(Win32Window, PreviewShowsTheSamplesOfTheSampleFile) {
  TempDir scratch;
  const fs::path folder = CopyExamples(scratch.path() / "instances");
  Window w(folder);
  const win32::Controls& c = w->Parts();
  win32::PreviewWindow* before = w->OpenPreview("day_surgery.txt");
  ASSERT_NE(before, nullptr);
  // Before any run there is no sample file: no bars, and the note says so.
  EXPECT_TRUE(before->Bars().empty());
  EXPECT_EQ(before->SampleNote().rfind(L"No sample file at ", 0), 0u);

  SetText(c.NumSamplesLE, L"400");
  SendMessageW(c.FileListBox1, LB_SETSEL, TRUE, 0);
  ASSERT_TRUE(RunToEnd(*w));
  win32::PreviewWindow* after = w->OpenPreview("day_surgery.txt");
  ASSERT_NE(after, nullptr);
  // The preview reads the sample file while the loop runs; pumps until that read has finished.
  ASSERT_TRUE(PumpUntil(*w, [&] { return !after->Scanning(); }));
  EXPECT_EQ(after->SampleNote(), L"400 samples from Samples_day_surgery.txt.");
  // sqrt(400) bins; their densities over the 400 samples add up to the share of them
  // that falls in the plot, which spans the middle 99.9% of the kept durations.
  ASSERT_EQ(after->Bars().size(), 20u);
  double share = 0.0;
  // Each bar's density times its width is the share of samples in that bin; the sum is above 0.97
  // and at most 1, up to rounding.
  for (const auto& bar : after->Bars()) share += bar.density * (bar.high - bar.low);
  EXPECT_GT(share, 0.97);
  EXPECT_LE(share, 1.0 + 1e-12);
}

TEST(Win32Window, ABadMaximumKeepsThePreviewShut) {
  TempDir scratch;
  Window w(CopyExamples(scratch.path() / "instances"));
  SetText(w->Parts().MaxDurationLE, L"soon");
  // An unreadable maximum opens no preview and shows the one error box instead.
  EXPECT_EQ(w->OpenPreview("day_surgery.txt"), nullptr);
  EXPECT_EQ(w.presenter.errors, std::vector<std::wstring>{W(frontend::kBadMaximum)});
}

}  // namespace
