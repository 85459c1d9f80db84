// Where the window and its boxes open, how they close, the drive box's places and the
// programs' resources: what a Windows user meets first.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which they build on
#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "control_ids.h"
#include "frontend/window_texts.h"
#include "test_files.h"
#include "win32/folder_listing.h"
#include "win32/gdi.h"
#include "win32/preview_window.h"
#include "win32/wide_text.h"
#include "window_driver.h"

namespace {

namespace fs = std::filesystem;
using sampling::testing::TempDir;
using win32::Widen;
using namespace win32::testing;

const std::vector<std::wstring> kExampleNames = {L"day_surgery.txt", L"general_surgery.txt",
                                                 L"orthopaedics.txt"};

fs::path TestProgramFolder() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return fs::path(path).parent_path();
}

fs::path CopyExamples(const fs::path& folder) {
  fs::create_directories(folder);
  for (const std::wstring& name : kExampleNames) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / name, folder / name);
  }
  return folder;
}

POINT Centre(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Off the screen's centre, where a box centred on the monitor would give itself away.
void MoveOffCentre(HWND window) {
  SetWindowPos(window, nullptr, 60, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<std::wstring> ComboItems(HWND combo) {
  std::vector<std::wstring> items;
  const auto count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::wstring text(static_cast<std::size_t>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0)) + 1,
                      L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    items.push_back(text);
  }
  return items;
}

std::wstring Shown(HWND combo) {
  const auto index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return index < 0 ? std::wstring() : ComboItems(combo)[static_cast<std::size_t>(index)];
}

// Picks the entry of the drive box as a user does: the selection, then its notice.
void Choose(win32::MainWindow& window, std::size_t index) {
  const HWND combo = window.Parts().DriveComboBox1;
  SendMessageW(combo, CB_SETCURSEL, index, 0);
  SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(win32::kDrivesId, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}

std::wstring Trimmed(std::wstring text) {
  text.erase(0, text.find_first_not_of(L' '));
  return text;
}

// The attributes of a folder, set for a test and put back afterwards.
class AttributesFor {
 public:
  AttributesFor(const fs::path& path, DWORD added)
      : path_(path), before_(GetFileAttributesW(path.c_str())) {
    SetFileAttributesW(path_.c_str(), before_ | added);
  }
  ~AttributesFor() { SetFileAttributesW(path_.c_str(), before_); }
  AttributesFor(const AttributesFor&) = delete;
  AttributesFor& operator=(const AttributesFor&) = delete;

 private:
  fs::path path_;
  DWORD before_;
};

// The user's folders as the shell's older interface and the environment give them.
fs::path Profile() {
  wchar_t text[32768] = {};
  GetEnvironmentVariableW(L"USERPROFILE", text, 32768);
  return fs::path(text);
}

fs::path Documents() {
  wchar_t text[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, text);
  return fs::path(text);
}

// The drives, then home, Documents and the examples beside the program (the build puts a
// copy of them there, as the zip and the installer do).
TEST(Win32Finish, DriveBoxOffersHomeDocumentsAndTheExamples) {
  TempDir scratch;
  Window w(CopyExamples(scratch.path() / "instances"));
  const HWND combo = w->Parts().DriveComboBox1;
  std::vector<std::wstring> expected = win32::ListDrives();
  const fs::path examples = TestProgramFolder() / "examples";
  ASSERT_TRUE(fs::is_directory(examples));
  expected.push_back(L"Home (" + Profile().native() + L")");
  expected.push_back(L"Documents (" + Documents().native() + L")");
  expected.push_back(L"Examples (" + examples.native() + L")");
  EXPECT_EQ(ComboItems(combo), expected);
  // The open list shows the longest entry whole.
  SIZE longest{};
  {
    const win32::WindowDc dc(combo);
    const win32::SelectedObject font(
        dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc.Get(), expected.back().c_str(),
                          static_cast<int>(expected.back().size()), &longest);
  }
  EXPECT_GT(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), longest.cx);
  // The scratch folder lies in the profile's temporary folder.
  EXPECT_EQ(Shown(combo), expected[expected.size() - 3]);

  Choose(*w, expected.size() - 1);
  EXPECT_EQ(w->Directory(), examples);
  EXPECT_EQ(Items(w->Parts().FileListBox1), kExampleNames);
  EXPECT_EQ(Shown(combo), expected.back());

  // A drive's root shows as that drive.
  Choose(*w, 0);
  EXPECT_EQ(w->Directory(), fs::path(expected[0]));
  EXPECT_EQ(Shown(combo), expected[0]);
}

// The profile as Windows shows it: AppData hidden, and with it the copy of the examples
// in the install folder; the drive box still reaches Documents and the examples.
TEST(Win32Finish, HomeWithAppDataHidden) {
  const fs::path profile = Profile();
  ASSERT_TRUE(fs::is_directory(profile / "AppData"));
  AttributesFor hidden(profile / "AppData", FILE_ATTRIBUTE_HIDDEN);
  TempDir scratch;
  Window w(scratch.path());
  const std::vector<std::wstring> items = ComboItems(w->Parts().DriveComboBox1);
  ASSERT_GE(items.size(), 3u);
  Choose(*w, items.size() - 3);
  EXPECT_EQ(w->Directory(), profile);
  std::vector<std::wstring> folders;
  for (const std::wstring& item : Items(w->Parts().DirectoryListBox1)) {
    folders.push_back(Trimmed(item));
  }
  EXPECT_EQ(std::find(folders.begin(), folders.end(), L"AppData"), folders.end());
  EXPECT_NE(std::find(folders.begin(), folders.end(), L"Documents"), folders.end());
  Choose(*w, items.size() - 1);
  EXPECT_EQ(Items(w->Parts().FileListBox1), kExampleNames);
}

// What a box showed: where it sat against its owner, and how it went away.
struct BoxSeen {
  bool found = false;
  LONG offsetX = 0;
  LONG offsetY = 0;
  bool closedByEscape = false;
};

// Shows a box through show on this thread while another finds it by its caption,
// measures it and presses Escape on it; a button click closes a box that Escape left.
BoxSeen AnswerBox(HWND owner, const std::wstring& caption, const std::function<void()>& show) {
  BoxSeen seen;
  std::thread answer([&] {
    const ULONGLONG giveUp = GetTickCount64() + 60000;
    HWND box = nullptr;
    while (GetTickCount64() < giveUp && box == nullptr) {
      box = FindWindowW(L"#32770", caption.c_str());
      if (box != nullptr && !IsWindowVisible(box)) box = nullptr;
      if (box == nullptr) Sleep(20);
    }
    if (box == nullptr) return;
    seen.found = true;
    Sleep(100);  // placed once it is shown
    const POINT boxCentre = Centre(box);
    const POINT ownerCentre = Centre(owner);
    seen.offsetX = boxCentre.x - ownerCentre.x;
    seen.offsetY = boxCentre.y - ownerCentre.y;
    const HWND button = FindWindowExW(box, nullptr, L"Button", nullptr);
    PostMessageW(button, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(button, WM_KEYUP, VK_ESCAPE, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
    seen.closedByEscape = !IsWindow(box);
    if (!seen.closedByEscape) SendMessageW(button, BM_CLICK, 0, 0);
  });
  show();  // returns when the box has gone
  answer.join();
  return seen;
}

TEST(Win32Finish, BoxesCentredOnTheWindowAndClosedByEscape) {
  TempDir scratch;
  win32::BoxPresenter presenter;
  sampling::RandomStream stream;
  win32::MainWindow window(presenter, stream, sampling::LocaleSettingsData{});
  ASSERT_TRUE(window.Create(CopyExamples(scratch.path() / "instances"), false));
  ShowWindow(window.Handle(), SW_SHOWNORMAL);
  MoveOffCentre(window.Handle());
  Pump(window);
  const std::wstring reportTitle = L"Win32_window_tests";
  struct Box {
    const char* what;
    std::wstring caption;
    std::function<void()> show;
  };
  const Box boxes[] = {
      {"a setting that cannot be read", Widen(frontend::kErrorCaption),
       [&] {
         SetText(window.Parts().NumSamplesLE, L"many");
         Click(window.Parts().Button1);
       }},
      {"the report of an error", reportTitle,
       [&] { presenter.ShowErrorReport(window.Handle(), reportTitle, L"cannot read x.txt"); }},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.what);
    const BoxSeen seen = AnswerBox(window.Handle(), box.caption, box.show);
    ASSERT_TRUE(seen.found);
    EXPECT_LE(std::abs(seen.offsetX), 1);
    EXPECT_LE(std::abs(seen.offsetY), 1);
    EXPECT_TRUE(seen.closedByEscape);
  }
  EXPECT_EQ(Text(window.Parts().Button1), Widen(frontend::kGoCaption));
}

TEST(Win32Finish, PreviewCentredOnTheWindowAndClosedByEscape) {
  TempDir scratch;
  Window w(CopyExamples(scratch.path() / "instances"));
  MoveOffCentre(w->Handle());
  for (int twice = 0; twice < 2; ++twice) {
    SCOPED_TRACE(twice);
    win32::PreviewWindow* preview = w->OpenPreview("day_surgery.txt");
    ASSERT_NE(preview, nullptr);
    Pump(*w);
    ASSERT_TRUE(IsWindowVisible(preview->Handle()));
    const POINT previewCentre = Centre(preview->Handle());
    const POINT ownerCentre = Centre(w->Handle());
    EXPECT_LE(std::abs(previewCentre.x - ownerCentre.x), 1);
    EXPECT_LE(std::abs(previewCentre.y - ownerCentre.y), 1);
    // Escape in its table, through the program's message loop.
    PostMessageW(preview->Table(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageW(preview->Table(), WM_KEYUP, VK_ESCAPE, 0);
    Pump(*w);
    EXPECT_FALSE(IsWindowVisible(preview->Handle()));
  }
}

// A string of the program's version information, empty when it has none.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(Win32Finish, BothProgramsCarryVersionAndIcon) {
  struct Program {
    fs::path path;
    std::wstring name;
  };
  const Program programs[] = {{fs::path(SAMPLEGEN_PATH), L"samplegen.exe"},
                              {fs::path(WINDOW_PROGRAM_PATH), L"SampleGenerator.exe"}};
  for (const Program& program : programs) {
    SCOPED_TRACE(program.path.string());
    const DWORD size = GetFileVersionInfoSizeW(program.path.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.path.c_str(), 0, size, info.data()));
    EXPECT_EQ(VersionString(info, L"ProductVersion"), Widen(PROJECT_VERSION));
    EXPECT_EQ(VersionString(info, L"FileVersion"), Widen(PROJECT_VERSION));
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), program.name);
    EXPECT_EQ(VersionString(info, L"ProductName"), L"Sample generator");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS,
              static_cast<DWORD>(PROJECT_VERSION_MAJOR << 16 | PROJECT_VERSION_MINOR));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(PROJECT_VERSION_PATCH << 16));

    const HMODULE module = LoadLibraryExW(
        program.path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST), nullptr);
    FreeLibrary(module);
  }
}

}  // namespace
