// samplegen.exe as a Windows program: Unicode arguments, and stderr written to a file
// gets whole lines ending in CR LF and no progress line.
#include <gtest/gtest.h>
#include <windows.h>

#include "sampling/platform/native_path.h"
#include "test_files.h"

namespace {

using sampling::PathFromText;
using sampling::VerbatimPath;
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
  bool Running() const { return ::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT; }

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

// A path of more than 260 characters, with no "\\?\" prefix: what the manifest's
// long-path awareness allows where Windows has long paths enabled, and wine always.
TEST(SamplegenWindowsTest, PathLongerThan260Characters) {
  const TempDir dir;
  std::filesystem::path folder = dir.path();
  for (const wchar_t letter : {L'a', L'b', L'c'}) folder /= std::wstring(100, letter);
  std::filesystem::create_directories(folder);
  const std::filesystem::path instance = folder / L"day.txt";
  ASSERT_GT(instance.native().size(), 300u);
  WriteFile(instance, InstanceText({"S1\t3.2\t0.5\t10"}));
  const ChildResult result = RunSamplegen({L"-q", L"-n", L"2", instance.native()}, dir.path());
  EXPECT_EQ(result.exitCode, 0u) << result.errorOutput;
  EXPECT_EQ(
      sampling::testing::SplitCrLfLines(ReadFile(folder / L"Samples" / L"Samples_day.txt")).size(),
      13u);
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

// The temporary files in folder.
std::vector<std::filesystem::path> Temporaries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") found.push_back(entry.path().filename());
  return found;
}

// Waits up to a minute for a temporary file to appear in folder.
bool TemporaryAppears(const std::filesystem::path& folder) {
  for (int i = 0; i < 600; ++i) {
    if (!Temporaries(folder).empty()) return true;
    ::Sleep(100);
  }
  return false;
}

// A name that Win32 would rewrite or resolve elsewhere is refused, naming the file:
// "trail " is not "trail", "a:b.txt" is not b.txt on drive A. The other file stays as it
// was, and no sample file is written.
TEST(SamplegenWindowsTest, NamesThatWin32WouldRewrite) {
  const struct {
    const char* name;
    std::wstring argument;  // after the folder and "\"
    std::string errorLine;  // after "samplegen: " and the folder's path and "\"
  } cases[] = {
      {"trailing space", L"trail ",
       "Cannot create \"@Samples_trail \": the name ends in a dot or a space, which Windows "
       "would drop: Invalid name (error 123)"},
      {"trailing dot", L"trail.",
       "Cannot create \"@Samples_trail.\": the name ends in a dot or a space, which Windows "
       "would drop: Invalid name (error 123)"},
      {"drive in the name", L"a:trail",
       "Cannot open \"@a:trail\": not a name of a file in its folder (a drive, a folder or a "
       "stream in it): Invalid name (error 123)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string other = InstanceText({"S1\t3.2\t0.5\t10", "S2\t3.2\t0.5\t10"});
    WriteFile(dir.path() / "trail", other);
    WriteFile(dir.path() / "Samples_trail", "earlier");
    const bool ordinary = c.argument.find(L':') == std::wstring::npos;
    if (ordinary)
      WriteFile(VerbatimPath(dir.path() / c.argument), InstanceText({"S1\t3.2\t0.5\t10"}));
    const std::wstring given = dir.path().native() + L"\\" + c.argument;
    const ChildResult result = RunSamplegen({L"-s", L"0", given}, dir.path());
    EXPECT_EQ(result.exitCode, 1u);
    std::string line = "samplegen: " + c.errorLine + "\r\n";
    line.replace(line.find('@'), 1, sampling::PathText(dir.path()) + "\\");
    EXPECT_EQ(result.errorOutput, line);
    EXPECT_EQ(ReadFile(dir.path() / "trail"), other);
    EXPECT_EQ(ReadFile(dir.path() / "Samples_trail"), "earlier");
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::filesystem::path>{});
    std::error_code ignored;
    if (ordinary) std::filesystem::remove(VerbatimPath(dir.path() / c.argument), ignored);
  }
}

// A sample file held open by another program for good: the move is tried again for about
// two seconds, and a process ended meanwhile leaves no temporary file either.
TEST(SamplegenWindowsTest, KilledWhileTheMoveWaitsLeavesNoTemporary) {
  const TempDir dir;
  WriteFile(dir.path() / "v.txt", InstanceText({"S1\t3.2\t0.5\t10"}));
  WriteFile(dir.path() / "Samples_v.txt", "earlier");
  const HANDLE viewer = ::CreateFileW((dir.path() / "Samples_v.txt").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  Samplegen run({L"-q", L"-s", L"here", L"v.txt"}, dir.path());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(TemporaryAppears(dir.path())) << "samplegen never wrote";
  ::Sleep(500);  // inside the two seconds of tries
  EXPECT_TRUE(run.Running());
  run.Terminate();
  run.Wait();
  ::CloseHandle(viewer);
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::filesystem::path>{});
  EXPECT_EQ(ReadFile(dir.path() / "Samples_v.txt"), "earlier");
}

// Two runs on one instance at once: the second names a temporary file left by a run that
// ended, never the first run's, which that run still writes.
TEST(SamplegenWindowsTest, LiveTemporaryIsNotCalledStale) {
  const TempDir dir;
  WriteFile(dir.path() / "long.txt", InstanceText({"S1\t3.2\t0.5\t10"}));
  const std::filesystem::path stale = dir.path() / ".Samples_long.txt.4242.0.0.tmp";
  WriteFile(stale, "part of an old run");
  Samplegen first({L"-q", L"-s", L"here", L"-n", L"200000000", L"long.txt"}, dir.path());
  ASSERT_TRUE(first.started());
  for (int i = 0; i < 600 && Temporaries(dir.path()).size() < 2; ++i) ::Sleep(100);
  ASSERT_EQ(Temporaries(dir.path()).size(), 2u) << "the first run never wrote";
  const ChildResult second =
      RunSamplegen({L"-q", L"-s", L"here", L"-n", L"3", L"long.txt"}, dir.path());
  EXPECT_EQ(second.exitCode, 0u);
  EXPECT_EQ(second.errorOutput,
            "long.txt: temporary file left by an interrupted run (not deleted): "
            ".Samples_long.txt.4242.0.0.tmp\r\n");
  EXPECT_TRUE(first.Running());
  first.Terminate();
  first.Wait();
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::filesystem::path>{stale.filename()});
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
