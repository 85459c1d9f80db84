// The file layer on Windows: wide paths, the hidden temporary file, a sample file held
// open by another program, the user's decimal separator, and stderr that is no console.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <thread>

#include "cli/console.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/file_error.h"
#include "sampling/files/line_reader.h"
#include "sampling/platform/locale_settings.h"
#include "sampling/platform/native_path.h"
#include "sampling/platform/windows_text.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::LeftoverTemporaries;
using testing::ReadFile;
using testing::SplitCrLfLines;
using testing::TempDir;
using testing::WriteFile;

// Names outside every ANSI code page: Latin, CJK, and a character beyond U+FFFF.
const std::string kUnicodeFolder = "Gr\xC3\xBCn \xE4\xB8\xAD";
const std::string kUnicodeName = "caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80.txt";

// Keeps every message the conversion reports, in order, and runs onRow after each row; tests use
// onRow to look into the folder while the temporary file is still being written.
class RecordingObserver : public ConversionObserver {
 public:
  void Message(const std::string& line) override { messages.push_back(line); }
  void RowDone() override {
    // onRow may be left empty, and calling an empty std::function throws bad_function_call, hence
    // the check.
    if (onRow) onRow();
  }
  std::vector<std::string> messages;
  std::function<void()> onRow;
};

// Raw attribute bits of the path; Win32 returns INVALID_FILE_ATTRIBUTES when it cannot read them.
DWORD Attributes(const std::filesystem::path& path) { return ::GetFileAttributesW(path.c_str()); }

// Builds the tail that FileError messages are expected to end with: the system's text for the
// code, with its trailing dots and whitespace such as CR LF stripped, then " (error 2)" for code
// 2.
std::string SystemText(DWORD code) {
  std::string message = std::system_category().message(static_cast<int>(code));
  while (!message.empty() && (message.back() == '.' || std::isspace(message.back())))
    message.pop_back();
  return message + " (error " + std::to_string(code) + ")";
}

TEST(WindowsFilesTest, UnicodeFolderAndName) {
  const TempDir dir;
  const std::filesystem::path folder = dir.path() / PathFromText(kUnicodeFolder);
  std::filesystem::create_directory(folder);
  WriteFile(folder / PathFromText(kUnicodeName), InstanceText({"S1\t3.2\t0.5\t10"}));
  RandomStream stream;
  RecordingObserver observer;
  // A freshly built RandomStream is expected to draw the same values each time: this test and
  // NamesKeptAsGiven both expect the same last line.
  const ConversionResult result =
      ProcessInstanceFile(folder, kUnicodeName, folder / "Samples",
                          RunSettings{.NumSamples = 3, .MaxDuration = 1000}, stream, observer);
  const std::filesystem::path expected =
      folder / L"Samples" / (L"Samples_caf\u00E9 \u4E2D\U0001F600.txt");
  EXPECT_EQ(result.samplePath, expected);
  const std::vector<std::string> lines = SplitCrLfLines(ReadFile(expected));
  ASSERT_EQ(lines.size(), 13u);
  // Line 1 holds the name in UTF-8, as the Linux build writes it.
  EXPECT_EQ(lines[0], kUnicodeName + " (instance filename)");
  EXPECT_EQ(lines[12], "26.2848903725\t26.3833853025\t54.9347794276");
  // Messages name the file in UTF-8 too.
  try {
    // The missing file is looked up in folder, so the message is expected to hold the full path:
    // the temporary directory as PathText gives it, then the UTF-8 folder and name joined by
    // backslashes.
    ProcessInstanceFile(folder, "missing " + kUnicodeName, folder, RunSettings{}, stream, observer);
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open \"" + PathText(dir.path()) + "\\" +
                                             kUnicodeFolder + "\\missing " + kUnicodeName +
                                             "\": " + SystemText(ERROR_FILE_NOT_FOUND));
  }
}

// Files are opened by the names given: "trail " and "trail." are not "trail", and a path
// past 260 characters is a path like any other.
TEST(WindowsFilesTest, NamesKeptAsGiven) {
  const TempDir dir;
  WriteFile(dir.path() / "trail", "the other file\n");
  // Each name is written through VerbatimPath so Win32 cannot drop the trailing dot or space;
  // LineReader then gets the plain path and must still reach that file and not "trail", which the
  // check after the loop confirms is untouched.
  for (const std::wstring name : {L"trail ", L"trail.", L"trail. ."}) {
    SCOPED_TRACE(Utf8FromWide(name));
    const std::filesystem::path file = dir.path() / name;
    WriteFile(VerbatimPath(file), "the file named\n");
    LineReader reader(file);
    EXPECT_EQ(reader.ReadLine(), "the file named");
  }
  EXPECT_EQ(ReadFile(dir.path() / "trail"), "the other file\n");

  std::filesystem::path deep = dir.path();
  // Six parts of 60 letters plus a separator each add 366 characters, so the path passes 300
  // whatever the temporary directory's length.
  for (int i = 0; i < 6; ++i) deep /= std::wstring(60, static_cast<wchar_t>(L'a' + i));
  ASSERT_GT(deep.native().size(), 300u);
  // The test's own setup and cleanup go through VerbatimPath, while ProcessInstanceFile gets the
  // plain deep path and must cope with its length itself.
  std::filesystem::create_directories(VerbatimPath(deep));
  WriteFile(VerbatimPath(deep / L"i.txt"), InstanceText({"S1\t3.2\t0.5\t10"}));
  RandomStream stream;
  RecordingObserver observer;
  ProcessInstanceFile(deep, "i.txt", deep / "Samples",
                      RunSettings{.NumSamples = 3, .MaxDuration = 1000}, stream, observer);
  const std::vector<std::string> lines =
      SplitCrLfLines(ReadFile(VerbatimPath(deep / "Samples" / "Samples_i.txt")));
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[12], "26.2848903725\t26.3833853025\t54.9347794276");
  std::error_code ignored;
  // Errors are ignored here so a failed cleanup of the deep tree does not fail the test.
  std::filesystem::remove_all(VerbatimPath(dir.path()), ignored);
}

// On Windows a leading dot hides nothing: the temporary file carries the hidden
// attribute while it is written; the sample file does not.
TEST(WindowsFilesTest, TemporaryFileIsHidden) {
  const TempDir dir;
  WriteFile(dir.path() / "h.txt", InstanceText({"a\t3\t0.5\t10", "b\t3\t0.5\t10"}));
  RecordingObserver observer;
  RandomStream stream;
  std::vector<DWORD> seen;
  // Runs after each row, while the temporary file is open, and records the attributes of each .tmp
  // file found; with two rows and one temporary file, two entries are expected.
  observer.onRow = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().extension() == ".tmp") seen.push_back(Attributes(entry.path()));
    }
  };
  // The output folder is the input folder, so Samples_h.txt is written beside h.txt.
  ProcessInstanceFile(dir.path(), "h.txt", dir.path(), RunSettings{}, stream, observer);
  ASSERT_EQ(seen.size(), 2u);
  for (const DWORD attributes : seen) EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Attributes(dir.path() / "Samples_h.txt") & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
}

// Another program holds the old sample file open (without letting it be deleted), the
// way a viewer does.
class HeldOpen {
 public:
  // Sharing only reading lets others read the file but not write, delete or rename it, so
  // replacing it fails while this is held; if opening fails the handle stays INVALID_HANDLE_VALUE
  // and open() reports false.
  explicit HeldOpen(const std::filesystem::path& path)
      : handle_(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr)) {}
  ~HeldOpen() { Release(); }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
  // Resets the handle after closing, so a later call or the destructor does not close it twice.
  void Release() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

TEST(WindowsFilesTest, SampleFileHeldOpenForAMoment) {
  const TempDir dir;
  WriteFile(dir.path() / "v.txt", InstanceText({"a\t3\t0.5\t10"}));
  WriteFile(dir.path() / "Samples_v.txt", "earlier\r\n");
  HeldOpen viewer(dir.path() / "Samples_v.txt");
  ASSERT_TRUE(viewer.open());
  // Lets go of the file after 300 ms, while ProcessInstanceFile is still trying the move, so the
  // conversion is expected to succeed without an error.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    viewer.Release();
  });
  RecordingObserver observer;
  RandomStream stream;
  EXPECT_NO_THROW(
      ProcessInstanceFile(dir.path(), "v.txt", dir.path(), RunSettings{}, stream, observer));
  // Joined before the checks and before viewer goes out of scope, since the thread uses viewer by
  // reference.
  release.join();
  EXPECT_EQ(SplitCrLfLines(ReadFile(dir.path() / "Samples_v.txt")).size(), 13u);
  EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
}

TEST(WindowsFilesTest, SampleFileHeldOpenForGood) {
  const TempDir dir;
  WriteFile(dir.path() / "v.txt", InstanceText({"a\t3\t0.5\t10"}));
  WriteFile(dir.path() / "Samples_v.txt", "earlier\r\n");
  HeldOpen viewer(dir.path() / "Samples_v.txt");
  ASSERT_TRUE(viewer.open());
  RecordingObserver observer;
  RandomStream stream;
  try {
    // The file is never released here, so the tries run out and a FileError naming the sample file
    // is expected; the old content and the absence of temporaries are checked afterwards.
    ProcessInstanceFile(dir.path(), "v.txt", dir.path(), RunSettings{}, stream, observer);
    ADD_FAILURE() << "no error";
  } catch (const FileError& error) {
    // Windows reports a file in use here as "access denied" or as a sharing violation.
    const std::string prefix = "Cannot create \"" + PathText(dir.path() / "Samples_v.txt") + "\": ";
    const std::string what = error.what();
    EXPECT_TRUE(what == prefix + SystemText(ERROR_ACCESS_DENIED) ||
                what == prefix + SystemText(ERROR_SHARING_VIOLATION))
        << what;
  }
  viewer.Release();
  EXPECT_EQ(ReadFile(dir.path() / "Samples_v.txt"), "earlier\r\n");
  EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
}

// Tells wine apart by the wine_get_version export of its ntdll.dll.
bool UnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Sets the user's decimal separator for the life of the object.
class UserDecimalSeparator {
 public:
  // Saves the current separator, up to 16 wide characters, so the destructor restores it even when
  // setting the new one failed; set_ records whether it took.
  explicit UserDecimalSeparator(const wchar_t* separator) {
    wchar_t saved[16] = {};
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 16);
    saved_ = saved;
    set_ = ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator) != 0;
  }
  ~UserDecimalSeparator() {
    ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str());
  }
  UserDecimalSeparator(const UserDecimalSeparator&) = delete;
  UserDecimalSeparator& operator=(const UserDecimalSeparator&) = delete;
  bool set() const { return set_; }

 private:
  std::wstring saved_;
  bool set_ = false;
};

TEST(WindowsFilesTest, DecimalSeparatorFromTheUserSettings) {
  // Changing the separator alters the real user's settings, so the test skips itself outside wine.
  if (!UnderWine()) GTEST_SKIP() << "changes the user's settings: runs under wine only";
  const std::pair<const wchar_t*, char> cases[] = {
      {L",", ','}, {L".", '.'}, {L"\u066B", '.'}, {L"\u00B7", '.'}};
  for (const auto& [separator, expected] : cases) {
    SCOPED_TRACE(expected);
    const UserDecimalSeparator setting(separator);
    ASSERT_TRUE(setting.set());
    EXPECT_EQ(ReadLocaleSettings().decimalSeparator, expected);
  }
}

// Progress lines belong on a console only; _isatty is true for NUL as well.
TEST(WindowsFilesTest, StderrThatIsNoConsole) {
  const TempDir dir;
  // Saved so the process's stderr is put back after each swap, before the swapped handle is
  // closed.
  const HANDLE saved = ::GetStdHandle(STD_ERROR_HANDLE);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  const std::pair<const char*, HANDLE> handles[] = {
      {"NUL", ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr)},
      {"file", ::CreateFileW((dir.path() / "err.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                             nullptr, CREATE_ALWAYS, 0, nullptr)},
      {"pipe", writeEnd},
  };
  for (const auto& [name, handle] : handles) {
    SCOPED_TRACE(name);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    ::SetStdHandle(STD_ERROR_HANDLE, handle);
    // Called after each swap, so the test relies on ErrorStream looking at the current
    // STD_ERROR_HANDLE; NUL, a file and a pipe must all count as no console.
    EXPECT_FALSE(cli::ErrorStream().IsInteractive());
    ::SetStdHandle(STD_ERROR_HANDLE, saved);
    ::CloseHandle(handle);
  }
  ::CloseHandle(readEnd);
}

}  // namespace
}  // namespace sampling
