// The drive box's places: where a Windows user finds the examples.
#include <gtest/gtest.h>
#include <windows.h>
// after windows.h, which they build on
#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "control_ids.h"
#include "test_files.h"
#include "win32/folder_listing.h"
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

}  // namespace
