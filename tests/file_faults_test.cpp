// File faults end a conversion with a clear error and leave earlier sample files alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "sampling/file_error.h"
#include "sampling/instance_conversion.h"
#include "sampling/random_stream.h"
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

// Limits the size of files this process writes; SIGXFSZ ignored so writes fail with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_;
};

struct FaultCase {
  const char* name;
  // Prepares dir and returns the instance name and output folder to convert into.
  std::function<std::pair<std::string, std::filesystem::path>(const std::filesystem::path&)> setUp;
  std::string expectedText;  // part of the error text, after the file's path
  int expectedCode;
};

TEST(FileFaultsTest, ClearErrorAndNothingLost) {
  const std::string earlier = "earlier sample file\r\n";
  const FaultCase cases[] = {
      {"missing instance",
       [](const std::filesystem::path& dir) {
         return std::make_pair(std::string("missing.txt"), dir);
       },
       "No such file or directory (error 2)", 2},
      {"directory as instance",
       [](const std::filesystem::path& dir) {
         std::filesystem::create_directory(dir / "folder.txt");
         return std::make_pair(std::string("folder.txt"), dir);
       },
       "Is a directory (error 21)", 21},
      {"FIFO as instance",
       [](const std::filesystem::path& dir) {
         mkfifo((dir / "fifo.txt").c_str(), 0600);
         return std::make_pair(std::string("fifo.txt"), dir);
       },
       "not a regular file", 0},
      {"output folder through a regular file",
       [](const std::filesystem::path& dir) {
         WriteFile(dir / "i.txt", InstanceText({"a\t3\t0.5\t10"}));
         WriteFile(dir / "blocker", "a file, not a folder");
         return std::make_pair(std::string("i.txt"), dir / "blocker" / "Samples");
       },
       "Not a directory (error 20)", 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto [name, outputFolder] = c.setUp(dir.path());
    const bool outputExists = std::filesystem::is_directory(outputFolder);
    if (outputExists) WriteFile(outputFolder / ("Samples_" + name), earlier);
    SilentObserver observer;
    try {
      RandomStream stream;
      ProcessInstanceFile(dir.path(), name, outputFolder, RunSettings{}, stream, observer);
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expectedText), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(dir.path().string()), std::string::npos);
      EXPECT_EQ(error.code(), c.expectedCode);
    }
    if (outputExists) {
      EXPECT_EQ(ReadFile(outputFolder / ("Samples_" + name)), earlier);
      for (const auto& entry : ListFolder(outputFolder))
        EXPECT_EQ(entry.find(".tmp"), std::string::npos);
    }
  }
}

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
      ProcessInstanceFile(dir.path(), "big.txt", dir.path(), RunSettings{20000, 1000}, stream,
                          observer);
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

}  // namespace
}  // namespace sampling
