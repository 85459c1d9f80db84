// samplegen.exe as a Windows program: Unicode arguments, and stderr written to a file
// gets whole lines ending in CR LF and no progress line.
#include <gtest/gtest.h>
#include <windows.h>

#include "sampling/platform/native_path.h"
#include "test_files.h"

namespace {

using sampling::PathFromText;
using sampling::testing::InstanceText;
using sampling::testing::ReadFile;
using sampling::testing::TempDir;
using sampling::testing::WriteFile;

struct ChildResult {
  DWORD exitCode = 0;
  std::string errorOutput;
};

// A samplegen.exe started in a folder, with stderr into a file there; ended by force if
// it is still running when this goes.
class Samplegen {
 public:
  Samplegen(const std::vector<std::wstring>& args, const std::filesystem::path& folder);
  ~Samplegen();
  Samplegen(const Samplegen&) = delete;
  Samplegen& operator=(const Samplegen&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  // Waits up to a minute for the end; ends it by force after that.
  ChildResult Wait();
  // Ends the process at once, as a crash or the task manager would.
  void Terminate() { ::TerminateProcess(process_.hProcess, 99); }

 private:
  std::filesystem::path errorPath_;
  HANDLE errorFile_ = INVALID_HANDLE_VALUE;
  HANDLE nul_ = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION process_{};
};

Samplegen::Samplegen(const std::vector<std::wstring>& args, const std::filesystem::path& folder)
    : errorPath_(folder / "stderr.txt") {
  const std::filesystem::path program = std::filesystem::path(SAMPLEGEN_PATH).make_preferred();
  std::wstring commandLine = L"\"" + program.native() + L"\"";
  for (const std::wstring& arg : args) commandLine += L" \"" + arg + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  errorFile_ = ::CreateFileW(errorPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
  nul_ = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul_;
  startup.hStdOutput = nul_;
  startup.hStdError = errorFile_;
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        folder.c_str(), &startup, &process_)) {
    ADD_FAILURE() << "cannot start " << program.string() << ": error " << ::GetLastError();
    process_ = {};
  }
}

ChildResult Samplegen::Wait() {
  ChildResult result;
  if (started()) {
    if (::WaitForSingleObject(process_.hProcess, 60000) != WAIT_OBJECT_0) {
      Terminate();
      ::WaitForSingleObject(process_.hProcess, INFINITE);
      ADD_FAILURE() << "samplegen did not end";
    }
    ::GetExitCodeProcess(process_.hProcess, &result.exitCode);
  }
  ::CloseHandle(errorFile_);
  errorFile_ = INVALID_HANDLE_VALUE;
  result.errorOutput = ReadFile(errorPath_);
  return result;
}

Samplegen::~Samplegen() {
  if (started()) {
    Terminate();
    ::WaitForSingleObject(process_.hProcess, INFINITE);
    ::CloseHandle(process_.hThread);
    ::CloseHandle(process_.hProcess);
  }
  if (errorFile_ != INVALID_HANDLE_VALUE) ::CloseHandle(errorFile_);
  if (nul_ != INVALID_HANDLE_VALUE) ::CloseHandle(nul_);
}

// Runs samplegen.exe with args (given as UTF-16, as a Windows shell passes them) in
// folder, stderr into a file, and waits for it.
ChildResult RunSamplegen(const std::vector<std::wstring>& args,
                         const std::filesystem::path& folder) {
  return Samplegen(args, folder).Wait();
}

TEST(SamplegenWindowsTest, UnicodeArgumentsAndCrLfMessages) {
  const TempDir dir;
  const std::wstring name = L"caf\u00E9 \u4E2D\U0001F600.txt";
  const std::string utf8Name = "caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80.txt";
  WriteFile(dir.path() / name, InstanceText({"S1\t3.2\t0.5\t10", "bad\tx\t1\t2"}));
  const ChildResult result = RunSamplegen({L"-n", L"3", name}, dir.path());
  EXPECT_EQ(result.exitCode, 0u) << result.errorOutput;
  const std::string sample = ReadFile(dir.path() / L"Samples" / (L"Samples_" + name));
  EXPECT_EQ(sample.substr(0, utf8Name.size() + 21), utf8Name + " (instance filename)\r");
  // Whole lines in CR LF, the message and the summary in UTF-8, no progress line.
  EXPECT_EQ(result.errorOutput, utf8Name + ":12: cannot interpret line: bad\tx\t1\t2\r\n" +
                                    utf8Name + " -> Samples\\Samples_" + utf8Name + " (1 row)\r\n");
}

TEST(SamplegenWindowsTest, FileErrorLine) {
  const TempDir dir;
  const ChildResult result = RunSamplegen({L"missing.txt", L"other.txt"}, dir.path());
  EXPECT_EQ(result.exitCode, 1u);
  const std::string firstLine = result.errorOutput.substr(0, result.errorOutput.find('\n') + 1);
  EXPECT_TRUE(firstLine.starts_with("samplegen: Cannot open \"missing.txt\": ")) << firstLine;
  EXPECT_TRUE(firstLine.ends_with(" (error 2)\r\n")) << firstLine;
  EXPECT_TRUE(result.errorOutput.ends_with("samplegen: stopped; 1 file(s) not converted\r\n"))
      << result.errorOutput;
}

// The temporary file is marked for deletion while it is written: a process that ends
// without removing it (killed, crashed) leaves nothing, and the earlier sample file
// stays as it was.
TEST(SamplegenWindowsTest, KilledRunLeavesNoTemporary) {
  const TempDir dir;
  WriteFile(dir.path() / "long.txt", InstanceText({"S1\t3.2\t0.5\t10"}));
  WriteFile(dir.path() / "Samples_long.txt", "earlier");
  Samplegen run({L"-q", L"-s", L"here", L"-n", L"200000000", L"long.txt"}, dir.path());
  ASSERT_TRUE(run.started());
  const auto temporaries = [&] {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      found += entry.path().extension() == ".tmp" ? 1 : 0;
    return found;
  };
  bool seen = false;
  for (int i = 0; i < 600 && !seen; ++i) {
    seen = temporaries() > 0;
    if (!seen) ::Sleep(100);
  }
  ASSERT_TRUE(seen) << "samplegen never wrote";
  run.Terminate();
  run.Wait();
  EXPECT_EQ(temporaries(), 0);
  EXPECT_EQ(ReadFile(dir.path() / "Samples_long.txt"), "earlier");
}

}  // namespace
