// samplegen under file faults: every case ends with one clear error line, exit status
// 1, the earlier sample file unchanged and no temporary file left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_files.h"

namespace faults {
namespace {

using namespace sampling::testing;

using std::filesystem::path;

const std::string kEarlier = "earlier sample file\r\n";
// At 20000 samples a row is about 280 kB of text: the writer flushes more than once.
const std::string kBigRow = "a\t3\t0.5\t10";

// Files that a failed run must leave as they were, with their contents.
using Guarded = std::map<path, std::string>;

void Guard(Guarded& guarded, const path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  WriteFile(file, text);
  guarded[file] = text;
}

std::string ReplaceDir(std::string text, const path& dir) {
  const std::size_t at = text.find('@');
  if (at != std::string::npos) text.replace(at, 1, dir.string());
  return text;
}

ChildResult RunSamplegen(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY,
                         const std::vector<std::string>& environment = {}) {
  ChildOptions options;
  options.args = {SAMPLEGEN_PATH, "-q", "-n", "20000"};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.fileSizeLimit = fileSizeLimit;
  options.environment = environment;
  return RunChild(options);
}

void ExpectCleanFailure(const ChildResult& result, const std::string& errorLine,
                        const Guarded& guarded, const path& root) {
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exitCode, 1);
  // A line ending in "*" gives the start of the message.
  if (!errorLine.empty() && errorLine.back() == '*') {
    EXPECT_EQ(result.errorOutput.substr(0, errorLine.size() + 10),
              "samplegen: " + errorLine.substr(0, errorLine.size() - 1));
    EXPECT_TRUE(result.errorOutput.ends_with("; nothing written\n")) << result.errorOutput;
  } else {
    EXPECT_EQ(result.errorOutput, "samplegen: " + errorLine + "\n");
  }
  for (const auto& [file, text] : guarded) EXPECT_EQ(ReadFile(file), text) << file;
  EXPECT_EQ(LeftoverTemporaries(root), std::vector<std::string>{});
}

struct FaultCase {
  const char* name;
  // Writes the files of the case into dir, guards those that must stay, and returns
  // samplegen's arguments after the common options.
  std::function<std::vector<std::string>(const path& dir, Guarded& guarded)> setUp;
  std::string errorLine;  // "@" stands for dir
  rlim_t fileSizeLimit = RLIM_INFINITY;
};

TEST(SamplegenFaultsTest, ClearErrorAndNothingLost) {
  const FaultCase cases[] = {
      {"output folder through a regular file",
       [](const path& dir, Guarded& guarded) {
         WriteFile(dir / "i.txt", InstanceText({kBigRow}));
         Guard(guarded, dir / "Samples", "a file, not a folder");
         return std::vector<std::string>{dir / "i.txt"};
       },
       "Cannot create folder \"@/Samples\": Not a directory (error 20)"},
      {"per-instance folder through a regular file",
       [](const path& dir, Guarded& guarded) {
         WriteFile(dir / "i.txt", InstanceText({kBigRow}));
         Guard(guarded, dir / "Samples_i", "a file, not a folder");
         return std::vector<std::string>{"-s", "1", dir / "i.txt"};
       },
       "Cannot create folder \"@/Samples_i\": Not a directory (error 20)"},
      {"sample file name taken by a folder",
       [](const path& dir, Guarded& guarded) {
         WriteFile(dir / "i.txt", InstanceText({kBigRow}));
         Guard(guarded, dir / "Samples" / "Samples_i.txt" / "kept.txt", kEarlier);
         return std::vector<std::string>{dir / "i.txt"};
       },
       "Cannot create \"@/Samples/Samples_i.txt\": Is a directory (error 21)"},
      {"missing instance",
       [](const path& dir, Guarded& guarded) {
         Guard(guarded, dir / "Samples" / "Samples_m.txt", kEarlier);
         return std::vector<std::string>{dir / "m.txt"};
       },
       "Cannot open \"@/m.txt\": No such file or directory (error 2)"},
      {"directory as instance",
       [](const path& dir, Guarded& guarded) {
         std::filesystem::create_directory(dir / "d.txt");
         Guard(guarded, dir / "Samples" / "Samples_d.txt", kEarlier);
         return std::vector<std::string>{dir / "d.txt"};
       },
       "Cannot open \"@/d.txt\": Is a directory (error 21)"},
      {"FIFO as instance",
       [](const path& dir, Guarded& guarded) {
         EXPECT_EQ(::mkfifo((dir / "f.txt").c_str(), 0600), 0);
         Guard(guarded, dir / "Samples" / "Samples_f.txt", kEarlier);
         return std::vector<std::string>{dir / "f.txt"};
       },
       "Cannot open \"@/f.txt\": not a regular file"},
      {"endless device as instance",
       [](const path& dir, Guarded& guarded) {
         std::filesystem::create_symlink("/dev/zero", dir / "z.txt");
         Guard(guarded, dir / "Samples" / "Samples_z.txt", kEarlier);
         return std::vector<std::string>{dir / "z.txt"};
       },
       "Cannot open \"@/z.txt\": not a regular file"},
      // Its owner made it read-only: kept, also when samplegen runs as root.
      {"read-only sample file",
       [](const path& dir, Guarded& guarded) {
         WriteFile(dir / "i.txt", InstanceText({kBigRow}));
         Guard(guarded, dir / "Samples" / "Samples_i.txt", kEarlier);
         EXPECT_EQ(::chmod((dir / "Samples" / "Samples_i.txt").c_str(), 0444), 0);
         return std::vector<std::string>{dir / "i.txt"};
       },
       "Cannot create \"@/Samples/Samples_i.txt\": Permission denied (error 13)"},
      {"sample file name too long",
       [](const path& dir, Guarded& guarded) {
         const std::string name = std::string(250, 'x') + ".txt";
         WriteFile(dir / name, InstanceText({kBigRow}));
         Guard(guarded, dir / "Samples" / "kept.txt", kEarlier);
         return std::vector<std::string>{dir / name};
       },
       "Cannot create \"@/Samples/Samples_" + std::string(250, 'x') +
           ".txt\": File name too long (error 36)"},
      {"file size limit",
       [](const path& dir, Guarded& guarded) {
         WriteFile(dir / "i.txt", InstanceText({kBigRow, kBigRow}));
         Guard(guarded, dir / "Samples" / "Samples_i.txt", kEarlier);
         return std::vector<std::string>{dir / "i.txt"};
       },
       "Cannot write \"@/Samples/Samples_i.txt\": File too large (error 27)", 100000},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    Guarded guarded;
    const std::vector<std::string> args = c.setUp(dir.path(), guarded);
    ExpectCleanFailure(RunSamplegen(args, c.fileSizeLimit), ReplaceDir(c.errorLine, dir.path()),
                       guarded, dir.path());
  }
}

// A small tmpfs mounted for the life of the object; unmounted even when busy.
class SmallTmpfs {
 public:
  SmallTmpfs(const path& where, const char* options) : where_(where) {
    std::filesystem::create_directory(where_);
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  bool MakeReadOnly() {
    return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                   nullptr) == 0;
  }

 private:
  path where_;
  bool mounted_ = false;
  std::string error_;
};

struct FileSystemCase {
  const char* name;
  const char* mountOptions;
  bool readOnly;
  std::string errorLine;      // "@" stands for the mount point
  bool samplesFolder = true;  // the Samples folder and an earlier sample file exist
};

TEST(SamplegenFaultsTest, SmallFileSystems) {
  const FileSystemCase cases[] = {
      // Refused before anything is written: the sample file needs more than is free.
      {"full file system", "size=64k", false, "the output needs up to *"},
      {"no inode left", "size=1m,nr_inodes=4", false,
       "Cannot create \"@/Samples/Samples_i.txt\": No space left on device (error 28)"},
      {"read-only file system", "size=1m", true,
       "Cannot create \"@/Samples/Samples_i.txt\": Read-only file system (error 30)"},
      // The folder that cannot be made is named, with its own cause.
      {"read-only file system, no Samples folder", "size=1m", true,
       "Cannot create folder \"@/Samples\": Read-only file system (error 30)", false},
      {"no inode left for the Samples folder", "size=1m,nr_inodes=2", false,
       "Cannot create folder \"@/Samples\": No space left on device (error 28)", false},
      // Refused before the Samples folder is made for it.
      {"full file system, no Samples folder", "size=64k", false, "the output needs up to *", false},
  };
  for (const FileSystemCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir scratch;
    const path dir = scratch.path() / "small";
    SmallTmpfs tmpfs(dir, c.mountOptions);
    if (!tmpfs.mounted()) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << tmpfs.error() << ")";
    }
    // Four inodes: the root, the instance, the Samples folder and the earlier sample file.
    WriteFile(dir / "i.txt", InstanceText({kBigRow, kBigRow}));
    Guarded guarded;
    if (c.samplesFolder) Guard(guarded, dir / "Samples" / "Samples_i.txt", kEarlier);
    if (c.readOnly) {
      ASSERT_TRUE(tmpfs.MakeReadOnly()) << std::strerror(errno);
    }
    ExpectCleanFailure(RunSamplegen({dir / "i.txt"}), ReplaceDir(c.errorLine, dir), guarded, dir);
    EXPECT_EQ(std::filesystem::exists(dir / "Samples"), c.samplesFolder);
  }
}

// A quiet run first bounds the bytes by the instance's size: where that bound is more
// than is free but the rows' own bound fits, the run goes ahead. Here 100 kB of a line
// without tabs, counted by size as 25,000 rows (24 GB at most), is no row at all, and
// the one row's 20,000 samples need 1 MB at most.
TEST(SamplegenFaultsTest, RunsWhereTheRowsFitThoughTheSizeBoundDoesNot) {
  const TempDir scratch;
  const path dir = scratch.path() / "small";
  SmallTmpfs tmpfs(dir, "size=4m");
  if (!tmpfs.mounted()) {
    GTEST_SKIP() << "cannot mount a tmpfs here (" << tmpfs.error() << ")";
  }
  WriteFile(dir / "i.txt", InstanceText({std::string(100000, 'x'), kBigRow}));
  const ChildResult result = RunSamplegen({dir / "i.txt"});
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  const std::string samples = ReadFile(dir / "Samples" / "Samples_i.txt");
  const std::size_t lastLine = samples.rfind("\r\n", samples.size() - 3) + 2;
  EXPECT_EQ(
      std::count(samples.begin() + static_cast<std::ptrdiff_t>(lastLine), samples.end(), '\t'),
      19999);
}

// A folder without write permission: the error names it. As root, samplegen runs as
// nobody for this case.
TEST(SamplegenFaultsTest, FolderWithoutPermission) {
  const TempDir dir;
  const path locked = dir.path() / "locked";
  std::filesystem::create_directory(locked);
  WriteFile(locked / "i.txt", InstanceText({kBigRow}));
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod((locked / "i.txt").c_str(), 0644), 0);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  ChildOptions options;
  options.args = {SAMPLEGEN_PATH, "-q", (locked / "i.txt").string()};
  options.dropRoot = true;
  const ChildResult result = RunChild(options);
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorOutput, "samplegen: Cannot create folder \"" +
                                    (locked / "Samples").string() +
                                    "\": Permission denied (error 13)\n");
  EXPECT_FALSE(std::filesystem::exists(locked / "Samples"));
}

// Two instances converted in one run, so that a fault can hit the first file or the second.
std::vector<std::string> SetUpTwoInstances(const path& dir) {
  WriteFile(dir / "a.txt", InstanceText({kBigRow, "b\t2\t0.3\t5", kBigRow}));
  WriteFile(dir / "b.txt", InstanceText({"c\t4\t0.2\t1", kBigRow}));
  return {dir / "a.txt", dir / "b.txt"};
}

const char* const kInstanceNames[] = {"a.txt", "b.txt"};

path SampleFile(const path& dir, const char* name) {
  return dir / "Samples" / (std::string("Samples_") + name);
}

// The sample files of a run without faults, with options before the instances.
std::vector<std::string> ReferenceSamples(const std::vector<std::string>& options) {
  const TempDir dir;
  std::vector<std::string> args = options;
  for (const std::string& instance : SetUpTwoInstances(dir.path())) args.push_back(instance);
  const ChildResult result = RunSamplegen(args);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  std::vector<std::string> samples;
  for (const char* name : kInstanceNames) samples.push_back(ReadFile(SampleFile(dir.path(), name)));
  return samples;
}

std::vector<std::string> ShimEnvironment(const std::string& call, long at, const path& report) {
  // ASan wants to be loaded first; the shim has to come first to see samplegen's calls.
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" FAULT_SHIM_PATH, "SAMPLEGEN_FAULT_CALL=" + call,
          "SAMPLEGEN_FAULT_AT=" + std::to_string(at), "SAMPLEGEN_FAULT_REPORT=" + report.string(),
          std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
              "verify_asan_link_order=0"};
}

// Which instance the error line names, by its sample file or itself, or -1.
int FailedInstance(const std::string& errorOutput, const path& dir, const std::string& errorText) {
  const std::string firstLine = errorOutput.substr(0, errorOutput.find('\n'));
  for (int i = 0; i < 2; ++i) {
    const std::string lines[] = {
        "Cannot write \"" + SampleFile(dir, kInstanceNames[i]).string(),
        "Cannot create \"" + SampleFile(dir, kInstanceNames[i]).string(),
        "Cannot read \"" + (dir / kInstanceNames[i]).string(),
    };
    for (const std::string& line : lines)
      if (firstLine == "samplegen: " + line + "\": " + errorText) return i;
  }
  return -1;
}

struct InjectedFault {
  const char* call;
  const char* errorText;
};

// Like SQLite's I/O error tests: fail the N-th call for N = 1, 2, ... until the run
// gets through without meeting the fault. Each run either fails cleanly, keeping every
// sample file from the failing one on as it was, or writes exactly the reference files;
// with either stream, whose threads read and write apart.
TEST(SamplegenFaultsTest, NthCallFails) {
  const InjectedFault faults[] = {
      {"write", "No space left on device (error 28)"}, {"fsync", "Input/output error (error 5)"},
      {"close", "Input/output error (error 5)"},       {"rename", "Input/output error (error 5)"},
      {"read", "Input/output error (error 5)"},
  };
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--stream", "type"}}) {
    SCOPED_TRACE(options.empty() ? "run's stream" : "type stream");
    const std::vector<std::string> reference = ReferenceSamples(options);
    for (const InjectedFault& fault : faults) {
      int failedRuns = 0;
      bool gotThrough = false;
      for (long n = 1; n <= 100 && !gotThrough; ++n) {
        SCOPED_TRACE(std::string(fault.call) + " number " + std::to_string(n));
        const TempDir dir;
        std::vector<std::string> args = options;
        for (const std::string& instance : SetUpTwoInstances(dir.path())) args.push_back(instance);
        Guarded earlier;
        for (const char* name : kInstanceNames)
          Guard(earlier, SampleFile(dir.path(), name), kEarlier);
        const path report = dir.path() / "fault-fired";
        const ChildResult result =
            RunSamplegen(args, RLIM_INFINITY, ShimEnvironment(fault.call, n, report));
        ASSERT_FALSE(result.hung);
        gotThrough = !std::filesystem::exists(report);
        int failed = 2;  // sample files before this one are new, the rest as they were
        if (result.exitCode != 0) {
          ++failedRuns;
          EXPECT_FALSE(gotThrough) << "failed without a fault: " << result.errorOutput;
          EXPECT_EQ(result.exitCode, 1);
          failed = FailedInstance(result.errorOutput, dir.path(), fault.errorText);
          EXPECT_GE(failed, 0) << result.errorOutput;
        }
        for (int i = 0; i < 2; ++i) {
          EXPECT_EQ(ReadFile(SampleFile(dir.path(), kInstanceNames[i])),
                    i < failed ? reference[i] : kEarlier)
              << kInstanceNames[i];
        }
        EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
      }
      EXPECT_TRUE(gotThrough) << fault.call;
      EXPECT_GT(failedRuns, 0) << fault.call << " never failed a run";
    }
  }
}

// Faults that a careful writer rides through: the run writes exactly the reference.
TEST(SamplegenFaultsTest, RecoverableFaults) {
  const std::vector<std::string> reference = ReferenceSamples({});
  const std::pair<const char*, long> faults[] = {{"short-write", 0},
                                                 {"interrupted-write", 1},
                                                 {"interrupted-write", 2},
                                                 {"interrupted-write", 5}};
  for (const auto& [call, at] : faults) {
    SCOPED_TRACE(std::string(call) + " " + std::to_string(at));
    const TempDir dir;
    const std::vector<std::string> args = SetUpTwoInstances(dir.path());
    const path report = dir.path() / "fault-fired";
    const ChildResult result = RunSamplegen(args, RLIM_INFINITY, ShimEnvironment(call, at, report));
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    if (at > 0) {
      EXPECT_TRUE(std::filesystem::exists(report)) << "the fault was never met";
    }
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(ReadFile(SampleFile(dir.path(), kInstanceNames[i])), reference[i]);
  }
}

// A large sample file is flushed while it is written: a failure there fails the file,
// since the system reports a failed write-back only once and the flush at the end may
// not see it.
TEST(SamplegenFaultsTest, FailedFlushWhileWritingFailsTheFile) {
  const TempDir dir;
  WriteFile(dir.path() / "big.txt", InstanceText(std::vector<std::string>(40, kBigRow)));
  Guarded guarded;
  const path sampleFile = dir.path() / "Samples" / "Samples_big.txt";
  Guard(guarded, sampleFile, kEarlier);
  const path report = dir.path() / "fault-fired";
  const ChildResult result = RunSamplegen({dir.path() / "big.txt"}, RLIM_INFINITY,
                                          ShimEnvironment("fdatasync", 1, report));
  EXPECT_TRUE(std::filesystem::exists(report)) << "no flush while writing";
  ExpectCleanFailure(result,
                     "Cannot write \"" + sampleFile.string() + "\": Input/output error (error 5)",
                     guarded, dir.path());
}

// Ctrl+C and SIGTERM end a run alike: the same line, no sample file for the file under
// way, and the Samples folder made for it removed again.
TEST(SamplegenFaultsTest, InterruptedRunRemovesTheFolderItMade) {
  const struct {
    int signal;
    const char* name;
    int exitCode;
  } cases[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    WriteFile(dir.path() / "long.txt", InstanceText({kBigRow}));
    ChildOptions options;
    options.args = {SAMPLEGEN_PATH, "-q", "-n", "200000000", dir.path() / "long.txt"};
    Child run(options);
    for (int i = 0; i < 600 && !std::filesystem::exists(dir.path() / "Samples"); ++i)
      ::usleep(100000);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "Samples")) << "samplegen never started";
    ::usleep(200000);
    run.Signal(c.signal);
    const ChildResult result = run.Wait();
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.errorOutput, "samplegen: " + std::string(c.name) + " ended the run in " +
                                      (dir.path() / "long.txt").string() +
                                      ", which got no sample file; 0 of "
                                      "1 file(s) converted before it\n");
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"long.txt"});
  }
}

// Two runs on one instance at once, where the file system has no unnamed files: the
// second names a temporary file left by a run that ended, never the first run's, which
// that run still writes. Ended by SIGTERM, the first removes its own.
TEST(SamplegenFaultsTest, LiveTemporaryIsNotCalledStale) {
  const TempDir dir;
  WriteFile(dir.path() / "long.txt", InstanceText({kBigRow}));
  const path stale = dir.path() / ".Samples_long.txt.4242.0.0.tmp";
  WriteFile(stale, "part of an old run");
  const std::vector<std::string> environment =
      ShimEnvironment("no-unnamed-files", 0, dir.path() / "unused");
  ChildOptions options;
  options.args = {SAMPLEGEN_PATH, "-q", "-s", "0", "-n", "200000000", dir.path() / "long.txt"};
  options.environment = environment;
  Child first(options);
  for (int i = 0; i < 600 && LeftoverTemporaries(dir.path()).size() < 2; ++i) ::usleep(100000);
  ASSERT_EQ(LeftoverTemporaries(dir.path()).size(), 2u) << "the first run never wrote";
  options.args = {SAMPLEGEN_PATH, "-q", "-s", "0", "-n", "3", dir.path() / "long.txt"};
  const ChildResult second = RunChild(options);
  EXPECT_EQ(second.exitCode, 0) << second.errorOutput;
  EXPECT_EQ(second.errorOutput, (dir.path() / "long.txt").string() +
                                    ": temporary file left by an interrupted run (not deleted): " +
                                    stale.string() + "\n");
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait().exitCode, 143);
  EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{stale.string()});
}

// Three small instances, whose sample files wait to be committed in one batch.
std::vector<std::string> SetUpThreeInstances(const path& dir) {
  WriteFile(dir / "a.txt", InstanceText({"a\t3\t0.5\t10"}));
  WriteFile(dir / "b.txt", InstanceText({"b\t2\t0.3\t5"}));
  WriteFile(dir / "c.txt", InstanceText({"c\t4\t0.2\t1"}));
  return {dir / "a.txt", dir / "b.txt", dir / "c.txt"};
}

// The renames that put sample files in place are made durable too: a power cut after
// the run keeps the new files. Every file of the batch is synced, then each renamed, then
// their folder synced once, and only then is any told done.
TEST(SamplegenFaultsTest, FolderSyncedAfterTheRenamesOfABatch) {
  const TempDir dir;
  ChildOptions options;
  options.args = {SAMPLEGEN_PATH, "-n", "3"};
  for (const std::string& instance : SetUpThreeInstances(dir.path()))
    options.args.push_back(instance);
  const path trace = dir.path() / "trace.txt";
  options.environment = ShimEnvironment("trace", 0, trace);
  const ChildResult result = RunChild(options);
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  std::string expected =
      "fsync file\nfsync file\nfsync file\nrename\nrename\nrename\nfsync folder\n";
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    expected += "stderr " + (dir.path() / name).string() + " -> " +
                (dir.path() / "Samples" / (std::string("Samples_") + name)).string() + " (1 row)\n";
  }
  EXPECT_EQ(ReadFile(trace), expected);
}

// A fault in the commit of a batch: the files before the one that fails are in place, it
// and those after it keep their earlier sample files, as if the run had ended in it; a
// folder sync that fails is not an error (some file systems cannot sync a folder). The
// files are synced on several threads, so the N-th sync is any file's.
TEST(SamplegenFaultsTest, FaultInTheCommitOfABatch) {
  const struct {
    const char* call;
    long at;
    int failed;  // the instance the error names; -1: any; 3: none
  } cases[] = {
      {"fsync", 1, -1}, {"fsync", 3, -1}, {"rename", 1, 0},
      {"rename", 2, 1}, {"rename", 3, 2}, {"fsync-folder", 1, 3},
  };
  const std::string errorText = "Input/output error (error 5)";
  const char* const names[] = {"a.txt", "b.txt", "c.txt"};
  std::vector<std::string> reference;
  {
    const TempDir clean;
    ChildOptions options;
    options.args = {SAMPLEGEN_PATH, "-q", "-n", "3"};
    for (const std::string& instance : SetUpThreeInstances(clean.path()))
      options.args.push_back(instance);
    ASSERT_EQ(RunChild(options).exitCode, 0);
    for (const char* name : names) reference.push_back(ReadFile(SampleFile(clean.path(), name)));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " number " + std::to_string(c.at));
    const TempDir dir;
    ChildOptions options;
    options.args = {SAMPLEGEN_PATH, "-q", "-n", "3"};
    for (const std::string& instance : SetUpThreeInstances(dir.path()))
      options.args.push_back(instance);
    Guarded earlier;
    for (const char* name : names) Guard(earlier, SampleFile(dir.path(), name), kEarlier);
    const path report = dir.path() / "fault-fired";
    options.environment = ShimEnvironment(c.call, c.at, report);
    const ChildResult result = RunChild(options);
    EXPECT_TRUE(std::filesystem::exists(report)) << "the fault was never met";
    int failed = c.failed;
    if (c.failed < 3) {
      EXPECT_EQ(result.exitCode, 1);
      const std::string action = std::strcmp(c.call, "rename") == 0 ? "create" : "write";
      for (int i = 0; i < 3 && failed < 0; ++i) {
        if (result.errorOutput.starts_with("samplegen: Cannot " + action + " \"" +
                                           SampleFile(dir.path(), names[i]).string() + "\""))
          failed = i;
      }
      ASSERT_GE(failed, 0) << result.errorOutput;
      std::string expected = "samplegen: Cannot " + action + " \"" +
                             SampleFile(dir.path(), names[failed]).string() + "\": " + errorText +
                             "\n";
      if (failed < 2) {
        expected +=
            "samplegen: stopped; " + std::to_string(2 - failed) + " file(s) not converted\n";
      }
      EXPECT_EQ(result.errorOutput, expected);
    } else {
      EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(ReadFile(SampleFile(dir.path(), names[i])), i < failed ? reference[i] : kEarlier)
          << names[i];
    }
    EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
  }
}

// Ctrl+C while a later file is converted: the small files finished before it are in
// place, the one under way gets none, and no temporary file is left. With more small
// files than a batch holds, the first batch is committed while the next ones convert,
// and the signal comes once it is in place.
TEST(SamplegenFaultsTest, InterruptKeepsTheFilesFinishedBefore) {
  constexpr std::size_t kBatch = 64;
  for (const std::size_t small : {std::size_t{1}, kBatch + 1}) {
    SCOPED_TRACE(std::to_string(small) + " small files");
    const TempDir dir;
    ChildOptions options;
    options.args = {SAMPLEGEN_PATH, "-q", "-n", "200000000"};
    std::vector<std::string> samples;
    for (std::size_t i = 0; i < small; ++i) {
      const std::string name = "small" + std::to_string(i) + ".txt";
      WriteFile(dir.path() / name, InstanceText({}));
      options.args.push_back(dir.path() / name);
      samples.push_back("Samples_" + name);
    }
    std::sort(samples.begin(), samples.end());
    WriteFile(dir.path() / "long.txt", InstanceText({kBigRow}));
    options.args.push_back(dir.path() / "long.txt");
    Child run(options);
    for (int i = 0; i < 600 && !std::filesystem::exists(dir.path() / "Samples"); ++i)
      ::usleep(100000);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "Samples")) << "samplegen never started";
    for (int i = 0; i < 600 && small > kBatch && ListFolder(dir.path() / "Samples").size() < kBatch;
         ++i)
      ::usleep(100000);
    ::usleep(small > kBatch ? 300000 : 100000);
    run.Signal(SIGINT);
    const ChildResult result = run.Wait();
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_TRUE(result.errorOutput.ends_with(
        "samplegen: SIGINT ended the run in " + (dir.path() / "long.txt").string() +
        ", which got no sample file; " + std::to_string(small) + " of " +
        std::to_string(small + 1) + " file(s) converted before it\n"))
        << result.errorOutput;
    EXPECT_EQ(ListFolder(dir.path() / "Samples"), samples);
    EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
  }
}

// More files than a batch holds, and a long one last: the first batch is committed while
// the next files are converted. A fault in that commit ends the run as one in the last
// batch does: the files before the one that fails are in place; it and every file after
// it, those converted meanwhile too, keep their earlier sample files. Renames come in
// the order of the files, batch after batch; syncs in any order.
TEST(SamplegenFaultsTest, FaultInABatchCommittedWhileLaterFilesConvert) {
  constexpr int kFiles = 65;
  const struct {
    const char* call;
    long at;
    int failed;  // the file the error names; -1: any
  } cases[] = {{"rename", 60, 59}, {"rename", 2, 1}, {"fsync", 10, -1}};
  const std::string errorText = "Input/output error (error 5)";
  auto setUp = [](const path& dir, ChildOptions& options) {
    options.args = {SAMPLEGEN_PATH, "-q", "-n", "3"};
    std::vector<path> samples;
    for (int i = 0; i + 1 < kFiles; ++i) {
      const std::string name = "f" + std::to_string(100 + i) + ".txt";
      WriteFile(dir / name, InstanceText({"t\t3\t0.5\t10"}));
      options.args.push_back(dir / name);
      samples.push_back(dir / "Samples" / ("Samples_" + name));
    }
    WriteFile(dir / "long.txt", InstanceText(std::vector<std::string>(20000, "t\t3\t0.5\t10")));
    options.args.push_back(dir / "long.txt");
    samples.push_back(dir / "Samples" / "Samples_long.txt");
    return samples;
  };
  std::vector<std::string> reference;
  {
    const TempDir clean;
    ChildOptions options;
    const std::vector<path> samples = setUp(clean.path(), options);
    ASSERT_EQ(RunChild(options).exitCode, 0);
    for (const path& sample : samples) reference.push_back(ReadFile(sample));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " number " + std::to_string(c.at));
    const TempDir dir;
    ChildOptions options;
    const std::vector<path> samples = setUp(dir.path(), options);
    Guarded earlier;
    for (const path& sample : samples) Guard(earlier, sample, kEarlier);
    const path report = dir.path() / "fault-fired";
    options.environment = ShimEnvironment(c.call, c.at, report);
    const ChildResult result = RunChild(options);
    EXPECT_TRUE(std::filesystem::exists(report)) << "the fault was never met";
    EXPECT_EQ(result.exitCode, 1);
    const std::string action = std::strcmp(c.call, "rename") == 0 ? "create" : "write";
    int failed = c.failed;
    for (int i = 0; i < kFiles && failed < 0; ++i) {
      if (result.errorOutput.starts_with("samplegen: Cannot " + action + " \"" +
                                         samples[i].string() + "\""))
        failed = i;
    }
    ASSERT_GE(failed, 0) << result.errorOutput;
    EXPECT_EQ(result.errorOutput, "samplegen: Cannot " + action + " \"" + samples[failed].string() +
                                      "\": " + errorText + "\nsamplegen: stopped; " +
                                      std::to_string(kFiles - 1 - failed) +
                                      " file(s) not converted\n");
    for (int i = 0; i < kFiles; ++i) {
      EXPECT_EQ(ReadFile(samples[i]), i < failed ? reference[i] : kEarlier) << samples[i];
    }
    EXPECT_EQ(LeftoverTemporaries(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace faults
