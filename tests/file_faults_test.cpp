// File faults end a conversion with a clear error and leave earlier sample files alone.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "file_size_limit.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/file_error.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::ListFolder;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

class SilentObserver : public ConversionObserver {
 public:
  void Message(const std::string&) override {}
};

// What an error of this kind says on this platform: the POSIX text and errno value, or
// on Windows the system's message for the Windows code (or a text of our own, code 0).
struct PlatformError {
  std::string posixText;
  int posixCode;
  std::string windowsText;  // empty: the system's message for windowsCode
  int windowsCode;

  int code() const {
#ifdef _WIN32
    return windowsCode;
#else
    return posixCode;
#endif
  }
  std::string text() const {
#ifdef _WIN32
    if (!windowsText.empty()) return windowsText;
    std::string message = std::system_category().message(windowsCode);
    while (!message.empty() && (message.back() == '.' || std::isspace(message.back())))
      message.pop_back();
    return message + " (error " + std::to_string(windowsCode) + ")";
#else
    return posixCode != 0 ? posixText + " (error " + std::to_string(posixCode) + ")" : posixText;
#endif
  }
};

struct FaultCase {
  const char* name;
  // Prepares dir and returns the instance folder and name and the output folder.
  std::function<std::tuple<std::filesystem::path, std::string, std::filesystem::path>(
      const std::filesystem::path&)>
      setUp;
  std::string namedPath;  // the path the error names, below dir ("" for none)
  std::string action;
  PlatformError error;
};

TEST(FileFaultsTest, ClearErrorAndNothingLost) {
  const std::string earlier = "earlier sample file\r\n";
  const FaultCase cases[] = {
      {"missing instance",
       [](const std::filesystem::path& dir) {
         return std::make_tuple(dir, std::string("missing.txt"), dir);
       },
       "missing.txt",
       "Cannot open",
       {"No such file or directory", 2, "", 2}},
      {"directory as instance",
       [](const std::filesystem::path& dir) {
         std::filesystem::create_directory(dir / "folder.txt");
         return std::make_tuple(dir, std::string("folder.txt"), dir);
       },
       "folder.txt",
       "Cannot open",
       {"Is a directory", 21, "is a folder, not a file", 0}},
#ifdef _WIN32
      {"device as instance",
       [](const std::filesystem::path& dir) {
         return std::make_tuple(std::filesystem::path(), std::string("NUL"), dir);
       },
       "",
       "Cannot open",
       {"", 0, "not a regular file", 0}},
#else
      {"FIFO as instance",
       [](const std::filesystem::path& dir) {
         mkfifo((dir / "fifo.txt").c_str(), 0600);
         return std::make_tuple(dir, std::string("fifo.txt"), dir);
       },
       "fifo.txt",
       "Cannot open",
       {"not a regular file", 0, "", 0}},
#endif
      // The folder that cannot be made is named, with its own cause.
      {"output folder through a regular file",
       [](const std::filesystem::path& dir) {
         WriteFile(dir / "i.txt", InstanceText({"a\t3\t0.5\t10"}));
         WriteFile(dir / "blocker", "a file, not a folder");
         return std::make_tuple(dir, std::string("i.txt"), dir / "blocker" / "Samples");
       },
       "blocker",
       "Cannot create folder",
       {"Not a directory", 20, "a file of this name is in the way", 0}},
      {"sample file name taken by a folder",
       [](const std::filesystem::path& dir) {
         WriteFile(dir / "i.txt", InstanceText({"a\t3\t0.5\t10"}));
         std::filesystem::create_directories(dir / "out" / "Samples_i.txt");
         return std::make_tuple(dir, std::string("i.txt"), dir / "out");
       },
       "out/Samples_i.txt",
       "Cannot create",
       {"Is a directory", 21, "a folder of this name is in the way", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto [folder, name, outputFolder] = c.setUp(dir.path());
    const bool outputExists = std::filesystem::is_directory(outputFolder) &&
                              !std::filesystem::exists(outputFolder / ("Samples_" + name));
    if (outputExists) WriteFile(outputFolder / ("Samples_" + name), earlier);
    SilentObserver observer;
    RandomStream stream;
    try {
      ProcessInstanceFile(folder, name, outputFolder, RunSettings{}, stream, observer);
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      std::string expected = c.action + " \"";
      if (!c.namedPath.empty()) {
        expected += (dir.path() / c.namedPath).make_preferred().string();
      } else {
        expected += name;
      }
      expected += "\": " + c.error.text();
      EXPECT_EQ(error.what(), expected);
      EXPECT_EQ(error.code(), c.error.code());
    }
    if (outputExists) {
      EXPECT_EQ(ReadFile(outputFolder / ("Samples_" + name)), earlier);
      for (const auto& entry : ListFolder(outputFolder))
        EXPECT_EQ(entry.find(".tmp"), std::string::npos);
    }
  }
}

#ifndef _WIN32

using testing::FileSizeLimit;

TEST(FileFaultsTest, WriteFailingPartWay) {
  TempDir dir;
  // Each row is about 280 kB of samples: the file passes the limit in the first flush.
  WriteFile(dir.path() / "big.txt", InstanceText({"a\t3\t0.5\t10", "b\t3\t0.5\t10"}));
  const std::string earlier = "earlier sample file\r\n";
  WriteFile(dir.path() / "Samples_big.txt", earlier);
  RandomStream stream;
  SilentObserver observer;
  {
    FileSizeLimit limit(100000);
    try {
      ProcessInstanceFile(dir.path(), "big.txt", dir.path(),
                          RunSettings{.NumSamples = 20000, .MaxDuration = 1000}, stream, observer);
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), EFBIG);
      EXPECT_NE(std::string(error.what())
                    .find("Cannot write \"" + (dir.path() / "Samples_big.txt").string() + "\""),
                std::string::npos)
          << error.what();
    }
  }
  EXPECT_EQ(ReadFile(dir.path() / "Samples_big.txt"), earlier);
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"Samples_big.txt", "big.txt"}));
}

// A sample file that its owner made private, or shared, keeps that mode when replaced;
// a new one gets the usual mode under the process's umask. (A read-only one is refused:
// RefusedBeforeAnythingIsDrawn.)
TEST(FileFaultsTest, ReplacedSampleFileKeepsItsPermissions) {
  const mode_t umask = ::umask(022);
  struct Case {
    const char* name;
    int earlierMode;  // -1: no earlier sample file
    mode_t expected;
  } cases[] = {
      {"private", 0600, 0600},
      {"group readable", 0640, 0640},
      {"group writable", 0664, 0664},
      {"new file", -1, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.path() / "p.txt", InstanceText({"a\t3\t0.5\t10"}));
    if (c.earlierMode >= 0) {
      WriteFile(dir.path() / "Samples_p.txt", "earlier\r\n");
      ASSERT_EQ(::chmod((dir.path() / "Samples_p.txt").c_str(), static_cast<mode_t>(c.earlierMode)),
                0);
    }
    SilentObserver observer;
    RandomStream stream;
    ProcessInstanceFile(dir.path(), "p.txt", dir.path(), RunSettings{}, stream, observer);
    struct stat info {};
    ASSERT_EQ(::stat((dir.path() / "Samples_p.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.expected);
    EXPECT_NE(ReadFile(dir.path() / "Samples_p.txt"), "earlier\r\n");
  }
  ::umask(umask);
}

#endif

}  // namespace
}  // namespace sampling
