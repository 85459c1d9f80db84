// File faults end a conversion with a clear error and leave earlier sample files alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "file_size_limit.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/file_error.h"
#include "sampling/platform/native_path.h"
#include "test_files.h"

namespace sampling {
namespace {

using testing::InstanceText;
using testing::ListFolder;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The path as the file layer hands it to the system: on Windows unchanged by Win32 (a
// trailing dot or space kept), so that tests can make and read such names.
std::filesystem::path SystemPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return VerbatimPath(path);
#else
  return path;
#endif
}

// Drops every message so the tests print nothing; Interrupting below derives from it to override
// InterruptRequested.
class SilentObserver : public ConversionObserver {
 public:
  void Message(const std::string&) override {}
};

// What an error of this kind says on this platform: the POSIX text and errno value, or
// on Windows the system's message for the Windows code (or a text of our own, code 0).
struct PlatformError {
  std::string posixText;
  // 0 means the POSIX text stands alone, with no " (error N)" after it.
  int posixCode;
  std::string windowsText;  // empty: the system's message for windowsCode
  // The code FileError::code() must report on Windows; when windowsText is empty, text() also uses
  // it for the system message.
  int windowsCode;

  int code() const {
#ifdef _WIN32
    return windowsCode;
#else
    return posixCode;
#endif
  }
  // Builds the expected end of what(). On POSIX, {"No such file or directory", 2} gives "No such
  // file or directory (error 2)" and {"not a regular file", 0} gives the text alone. On Windows a
  // given windowsText wins; otherwise the system message is used, with " (error N)" added.
  std::string text() const {
#ifdef _WIN32
    if (!windowsText.empty()) return windowsText;
    std::string message = std::system_category().message(windowsCode);
    // Trailing dots, spaces and line breaks are cut from the system message so that " (error N)"
    // follows the last word directly.
    while (!message.empty() && (message.back() == '.' || std::isspace(message.back())))
      message.pop_back();
    return message + " (error " + std::to_string(windowsCode) + ")";
#else
    return posixCode != 0 ? posixText + " (error " + std::to_string(posixCode) + ")" : posixText;
#endif
  }
};

// One fault scenario. setUp builds files under a fresh dir and returns the folder, name and output
// folder for ProcessInstanceFile; namedPath, action and error make up the expected what() text.
struct FaultCase {
  const char* name;
  // Prepares dir and returns the instance folder and name and the output folder.
  std::function<std::tuple<std::filesystem::path, std::string, std::filesystem::path>(
      const std::filesystem::path&)>
      setUp;
  // Written with '/' and turned into the platform separator before it is compared.
  std::string namedPath;  // the path the error names, below dir ("" for none)
  std::string action;
  PlatformError error;
};

// Each case must throw a FileError with the exact message and code. Where an earlier sample file
// could be placed, it must survive byte for byte with no ".tmp" name left beside it.
TEST(FileFaultsTest, ClearErrorAndNothingLost) {
  const std::string earlier = "earlier sample file\r\n";
  // CRLF content, so any rewrite or change of line ends would show in the comparison.
  const FaultCase cases[] = {
      {"missing instance",
       [](const std::filesystem::path& dir) {
         // Nothing is created, so the open fails because the file does not exist.
         return std::make_tuple(dir, std::string("missing.txt"), dir);
       },
       "missing.txt",
       "Cannot open",
       {"No such file or directory", 2, "", 2}},
      {"directory as instance",
       [](const std::filesystem::path& dir) {
         // A folder with a ".txt" name, so the open fails because of the entry's type, not because
         // it is absent.
         std::filesystem::create_directory(dir / "folder.txt");
         return std::make_tuple(dir, std::string("folder.txt"), dir);
       },
       "folder.txt",
       "Cannot open",
       {"Is a directory", 21, "is a folder, not a file", 0}},
#ifdef _WIN32
      {"device as instance",
       [](const std::filesystem::path& dir) {
         // Empty folder path with the device name alone; namedPath is "", so the expected message
         // quotes just "NUL".
         return std::make_tuple(std::filesystem::path(), std::string("NUL"), dir);
       },
       "",
       "Cannot open",
       {"", 0, "not a regular file", 0}},
#else
      {"FIFO as instance",
       [](const std::filesystem::path& dir) {
         // A FIFO where the instance should be; the expected code 0 and the text "not a regular
         // file" mean the conversion must refuse it by its type.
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
         // A valid instance, so the failure can only come later, when the output folder is made.
         WriteFile(dir / "i.txt", InstanceText({"a\t3\t0.5\t10"}));
         WriteFile(dir / "blocker", "a file, not a folder");
         // The output path runs through the regular file "blocker"; the error must name "blocker",
         // not the "Samples" folder below it.
         return std::make_tuple(dir, std::string("i.txt"), dir / "blocker" / "Samples");
       },
       "blocker",
       "Cannot create folder",
       {"Not a directory", 20, "a file of this name is in the way", 0}},
      {"sample file name taken by a folder",
       [](const std::filesystem::path& dir) {
         WriteFile(dir / "i.txt", InstanceText({"a\t3\t0.5\t10"}));
         // A folder takes the sample file's name, so outputExists is false below and no earlier
         // file is written.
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
    // True only when the output folder is already a folder and the sample file name is free. For
    // "missing instance" both hold and an earlier file is written; for "output folder through a
    // regular file" the folder is not a directory.
    const bool outputExists = std::filesystem::is_directory(outputFolder) &&
                              !std::filesystem::exists(outputFolder / ("Samples_" + name));
    if (outputExists) WriteFile(outputFolder / ("Samples_" + name), earlier);
    SilentObserver observer;
    RandomStream stream;
    try {
      ProcessInstanceFile(folder, name, outputFolder, RunSettings{}, stream, observer);
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      // On POSIX this gives, for example: Cannot open "<dir>/missing.txt": No such file or
      // directory (error 2).
      std::string expected = c.action + " \"";
      if (!c.namedPath.empty()) {
        // make_preferred turns the '/' in "out/Samples_i.txt" into '\' on Windows, so the text
        // matches the one the error gives.
        expected += (dir.path() / c.namedPath).make_preferred().string();
      } else {
        // With no named path, the message quotes the bare name, as for the NUL device.
        expected += name;
      }
      expected += "\": " + c.error.text();
      EXPECT_EQ(error.what(), expected);
      EXPECT_EQ(error.code(), c.error.code());
    }
    if (outputExists) {
      EXPECT_EQ(ReadFile(outputFolder / ("Samples_" + name)), earlier);
      // Any name containing ".tmp" counts, not only dotted ones.
      for (const auto& entry : ListFolder(outputFolder))
        EXPECT_EQ(entry.find(".tmp"), std::string::npos);
    }
  }
}

#ifdef _WIN32
// The system's text for a Windows error code, as a FileError gives it.
std::string SystemText(DWORD code) {
  // Only the Windows code is set, so text() returns the trimmed system message followed by "
  // (error N)".
  return PlatformError{"", 0, "", static_cast<int>(code)}.text();
}
#endif

// Everything below root: each file's bytes, each folder as "(folder)".
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  // Relative name mapped to the file's bytes, or to "(folder)"; comparing two snapshots shows
  // whether anything below root changed.
  std::map<std::string, std::string> found;
  // SystemPath lets names that end in a dot or space be listed and read under their real names on
  // Windows.
  const std::filesystem::path top = SystemPath(root);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    const std::string name =
        std::filesystem::path(entry.path().native().substr(top.native().size() + 1)).string();
    found[name] = entry.is_directory() ? "(folder)" : ReadFile(entry.path());
  }
  return found;
}

// ASSERT in a void helper returns only from the helper; the failure is recorded and the test goes
// on.
void MakeReadOnly(const std::filesystem::path& file) {
#ifdef _WIN32
  ASSERT_TRUE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
#else
  // 0444: read for everyone, write for no one.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
#endif
}

// A sample file that must not be replaced, or a name that would reach another file, is
// refused before anything is drawn; nothing under the folder changes, and a folder made
// for the conversion is removed again.
TEST(FileFaultsTest, RefusedBeforeAnythingIsDrawn) {
  using Paths = std::tuple<std::filesystem::path, std::string, std::filesystem::path>;
  // Two rows, so any drawing would advance the stream that the loop checks afterwards.
  const std::string instance = InstanceText({"a\t3\t0.5\t10", "b\t3\t0.5\t10"});
  // A 254-character instance name can still be written; the sample file's 262-character name gets
  // the "too long" error.
  const std::string longName = std::string(250, 'x') + ".txt";  // 262 with "Samples_"
#ifdef _WIN32
  // Both expected texts end with the system message for ERROR_INVALID_NAME, matching windowsCode
  // 123 in the cases below.
  const std::string endsInDotOrSpace =
      "the name ends in a dot or a space, which Windows would drop: " +
      SystemText(ERROR_INVALID_NAME);
  const std::string notInTheFolder =
      "not a name of a file in its folder (a drive, a folder or a stream in it): " +
      SystemText(ERROR_INVALID_NAME);
#endif
  const FaultCase cases[] = {
      {"read-only sample file",
       [&](const std::filesystem::path& dir) {
         WriteFile(dir / "r.txt", instance);
         WriteFile(dir / "Samples_r.txt", "earlier\r\n");
         MakeReadOnly(dir / "Samples_r.txt");
         return Paths{dir, "r.txt", dir};
       },
       "Samples_r.txt",
       "Cannot create",
       {"Permission denied", 13, "", 5}},
      {"folder in the sample file's place",
       [&](const std::filesystem::path& dir) {
         WriteFile(dir / "i.txt", instance);
         std::filesystem::create_directories(dir / "out" / "Samples_i.txt");
         return Paths{dir, "i.txt", dir / "out"};
       },
       "out/Samples_i.txt",
       "Cannot create",
       {"Is a directory", 21, "a folder of this name is in the way", 0}},
      {"sample file name too long, in folders made for it",
       [&](const std::filesystem::path& dir) {
         WriteFile(dir / longName, instance);
         // Neither "made" nor "deeper" exists; after the refusal both must be gone, which the
         // equal snapshots confirm.
         return Paths{dir, longName, dir / "made" / "deeper"};
       },
       "made/deeper/Samples_" + longName,
       "Cannot create",
       {"File name too long", 36, "", 206}},
#ifdef _WIN32
      {"instance name ending in a space, beside the one without",
       [&](const std::filesystem::path& dir) {
         // "trail" and its sample file already exist; converting "trail " must not reach
         // "Samples_trail", the name Win32 would make of "Samples_trail ".
         WriteFile(dir / "trail", InstanceText({"c\t3\t0.5\t10"}));
         WriteFile(dir / "Samples_trail", "earlier\r\n");
         // Written through the verbatim path so the trailing space stays in the name.
         WriteFile(SystemPath(dir / "trail "), instance);
         return Paths{dir, "trail ", dir};
       },
       "Samples_trail ",
       "Cannot create",
       {"", 0, endsInDotOrSpace, 123}},
      {"instance name ending in a dot",
       [&](const std::filesystem::path& dir) {
         WriteFile(dir / "t.txt", InstanceText({"c\t3\t0.5\t10"}));
         WriteFile(dir / "Samples_t.txt", "earlier\r\n");
         // Written verbatim; "t.txt." would otherwise be the same file as "t.txt", whose sample
         // file must not be touched.
         WriteFile(SystemPath(dir / "t.txt."), instance);
         return Paths{dir, "t.txt.", dir};
       },
       "Samples_t.txt.",
       "Cannot create",
       {"", 0, endsInDotOrSpace, 123}},
      {"output folder ending in a space",
       [&](const std::filesystem::path& dir) {
         WriteFile(dir / "i.txt", instance);
         // A folder name that ends in a space, below a folder the conversion would also make; both
         // must be absent afterwards.
         return Paths{dir, "i.txt", dir / "made" / "sp "};
       },
       "made/sp ",
       "Cannot create folder",
       {"", 0, endsInDotOrSpace, 123}},
      {"drive in the name",
       [&](const std::filesystem::path& dir) {
         WriteFile(dir / "b.txt", instance);
         // "a:" would name a drive, not a file in dir.
         return Paths{dir, "a:b.txt", dir};
       },
       "a:b.txt",
       "Cannot open",
       {"", 0, notInTheFolder, 123}},
      {"stream in the name",
       [&](const std::filesystem::path& dir) {
         WriteFile(dir / "b.txt", instance);
         // "b.txt:s" would name a stream inside b.txt.
         return Paths{dir, "b.txt:s", dir};
       },
       "b.txt:s",
       "Cannot open",
       {"", 0, notInTheFolder, 123}},
      {"folder part in the name",
       [&](const std::filesystem::path& dir) {
         std::filesystem::create_directory(dir / "sub");
         WriteFile(dir / "sub" / "b.txt", instance);
         // A backslash makes the name reach into the subfolder.
         return Paths{dir, "sub\\b.txt", dir};
       },
       "sub/b.txt",
       "Cannot open",
       {"", 0, notInTheFolder, 123}},
      {"parent folder as the name",
       [&](const std::filesystem::path& dir) {
         // ".." in a folder that does not exist would name dir itself.
         return Paths{dir / "sub", "..", dir};
       },
       "sub/..",
       "Cannot open",
       {"", 0, notInTheFolder, 123}},
      {"CON as instance",
       [&](const std::filesystem::path& dir) {
         return Paths{dir, "CON", dir};
       },
       "CON",
       "Cannot open",
       {"", 0, "not a regular file", 0}},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto [folder, name, outputFolder] = c.setUp(dir.path());
    // Taken after setUp, so only changes made by the conversion count.
    const auto before = Snapshot(dir.path());
    SilentObserver observer;
    RandomStream stream;
    try {
      ProcessInstanceFile(folder, name, outputFolder, RunSettings{}, stream, observer);
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      // Joined as text: "a:b.txt" appended by a path would replace dir.
      std::string named = c.namedPath;
      std::replace(named.begin(), named.end(), '/',
                   static_cast<char>(std::filesystem::path::preferred_separator));
      // PathText(dir), a separator and the name are joined as text, not with the path operator.
      const std::string expected = c.action + " \"" + PathText(dir.path()) +
                                   static_cast<char>(std::filesystem::path::preferred_separator) +
                                   named + "\": " + c.error.text();
      EXPECT_EQ(error.what(), expected);
      EXPECT_EQ(error.code(), c.error.code());
    }
    // A fresh stream's state is the reference: any draw would change it, so the refusal must come
    // before drawing.
    EXPECT_EQ(stream.State(), RandomStream().State()) << "drew before refusing";
    EXPECT_EQ(Snapshot(dir.path()), before);
    std::error_code ignored;
    // Gives back write permission to the read-only sample file, where there is one, so the removal
    // below succeeds; errors are ignored for the other cases.
    std::filesystem::permissions(dir.path() / "Samples_r.txt", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    // Removed through SystemPath so that names ending in a dot or space are deleted too.
    std::filesystem::remove_all(SystemPath(dir.path()), ignored);
  }
}

// A conversion interrupted (Ctrl+C, SIGTERM, closing the window) removes the output
// folders it made, while they are empty; a folder that was there or holds a file stays.
TEST(FileFaultsTest, InterruptedConversionLeavesNoFolderItMade) {
  // Always asks to stop, so the conversion throws ConversionInterrupted at its first check.
  class Interrupting : public SilentObserver {
    bool InterruptRequested() override { return true; }
  };
  const struct {
    const char* name;
    // Entries ending in '/' are folders; the others are files holding "other".
    std::vector<std::string> before;  // folders and files made first, below dir
    // Listed in the map's sorted order with '/' separators, as the loop below builds it.
    std::vector<std::string> after;   // what is below dir after the conversion
  } cases[] = {
      {"made by the conversion", {}, {"i.txt"}},
      {"there before", {"out/", "out/Samples/"}, {"i.txt", "out", "out/Samples"}},
      {"its parent there before", {"out/"}, {"i.txt", "out"}},
      {"holding another file",
       {"out/", "out/Samples/", "out/Samples/other.txt"},
       {"i.txt", "out", "out/Samples", "out/Samples/other.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir.path() / "i.txt", InstanceText({"a\t3\t0.5\t10"}));
    for (const std::string& made : c.before) {
      if (made.ends_with('/')) {
        std::filesystem::create_directory(dir.path() / made);
      } else {
        WriteFile(dir.path() / made, "other");
      }
    }
    Interrupting observer;
    RandomStream stream;
    EXPECT_THROW(ProcessInstanceFile(dir.path(), "i.txt", dir.path() / "out" / "Samples",
                                     RunSettings{}, stream, observer),
                 ConversionInterrupted);
    std::vector<std::string> after;
    // Converted to generic form so that Windows backslashes compare equal to the '/' in the cases.
    for (const auto& [name, text] : Snapshot(dir.path())) {
      after.push_back(std::filesystem::path(name).generic_string());
    }
    EXPECT_EQ(after, c.after);
  }
}

#ifndef _WIN32

using testing::FileSizeLimit;

// A 100000-byte file size limit makes writing the sample file fail with EFBIG; the earlier sample
// file must stay and no other file may remain.
TEST(FileFaultsTest, WriteFailingPartWay) {
  TempDir dir;
  // Each row is about 280 kB of samples: the file passes the limit in the first flush.
  WriteFile(dir.path() / "big.txt", InstanceText({"a\t3\t0.5\t10", "b\t3\t0.5\t10"}));
  const std::string earlier = "earlier sample file\r\n";
  WriteFile(dir.path() / "Samples_big.txt", earlier);
  RandomStream stream;
  SilentObserver observer;
  {
    // The limit holds only inside this block and is lifted before the checks below.
    FileSizeLimit limit(100000);
    try {
      ProcessInstanceFile(dir.path(), "big.txt", dir.path(),
                          RunSettings{.NumSamples = 20000, .MaxDuration = 1000}, stream, observer);
      ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
      EXPECT_EQ(error.code(), EFBIG);
      // Only the start is checked, since the text that follows is the system's message for EFBIG.
      EXPECT_NE(std::string(error.what())
                    .find("Cannot write \"" + (dir.path() / "Samples_big.txt").string() + "\""),
                std::string::npos)
          << error.what();
    }
  }
  EXPECT_EQ(ReadFile(dir.path() / "Samples_big.txt"), earlier);
  // Exactly the two files, in byte order ('S' before 'b'): no temporary file is left beside them.
  EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"Samples_big.txt", "big.txt"}));
}

// A sample file that its owner made private, or shared, keeps that mode when replaced;
// a new one gets the usual mode under the process's umask. (A read-only one is refused:
// RefusedBeforeAnythingIsDrawn.)
TEST(FileFaultsTest, ReplacedSampleFileKeepsItsPermissions) {
  // A fixed umask of 022 makes the mode expected for a new file (0644) the same on every machine;
  // the old umask is restored at the end.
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
    // 07777 drops the file-type bits and keeps the permission, setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, c.expected);
    // Different content shows that the file was really replaced and not just left with its mode.
    EXPECT_NE(ReadFile(dir.path() / "Samples_p.txt"), "earlier\r\n");
  }
  ::umask(umask);
}

#endif

}  // namespace
}  // namespace sampling
