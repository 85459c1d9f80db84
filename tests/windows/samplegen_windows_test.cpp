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

// Runs samplegen.exe with args (given as UTF-16, as a Windows shell passes them) in
// folder, stderr into a file, and waits for it.
ChildResult RunSamplegen(const std::vector<std::wstring>& args,
                         const std::filesystem::path& folder) {
  const std::filesystem::path program = std::filesystem::path(SAMPLEGEN_PATH).make_preferred();
  std::wstring commandLine = L"\"" + program.native() + L"\"";
  for (const std::wstring& arg : args) commandLine += L" \"" + arg + L"\"";
  const std::filesystem::path errorPath = folder / "stderr.txt";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE errorFile = ::CreateFileW(errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                         &inherit, CREATE_ALWAYS, 0, nullptr);
  const HANDLE nul =
      ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nul;
  startup.hStdOutput = nul;
  startup.hStdError = errorFile;
  PROCESS_INFORMATION process{};
  ChildResult result;
  if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       folder.c_str(), &startup, &process)) {
    if (::WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
      ::TerminateProcess(process.hProcess, 99);
      ADD_FAILURE() << "samplegen did not end";
    }
    ::GetExitCodeProcess(process.hProcess, &result.exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    ADD_FAILURE() << "cannot start " << program.string() << ": error " << ::GetLastError();
  }
  ::CloseHandle(errorFile);
  ::CloseHandle(nul);
  result.errorOutput = ReadFile(errorPath);
  return result;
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
  EXPECT_EQ(result.errorOutput, utf8Name + ": cannot interpret line: bad\tx\t1\t2\r\n" + utf8Name +
                                    " -> Samples\\Samples_" + utf8Name + " (1 rows)\r\n");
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

}  // namespace
