// The drive box's places and the folder the window opens at start.
#include "frontend/browse_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/start_folder.h"
#include "sampling/platform/native_path.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using sampling::testing::TempDir;
using sampling::testing::WriteFile;

// A user's folders as the drive box finds them: home, its Documents, the program's own.
struct Profile {
  Profile() {
    for (const fs::path& folder : {documents, program / "examples"}) fs::create_directories(folder);
  }
  // scratch is declared first because every path below is built from it and members initialise in
  // declaration order. The constructor creates Documents, with home above it, and the examples
  // folder beside the program, but not installedExamples.
  TempDir scratch;
  fs::path home = scratch.path() / "ann";
  fs::path documents = home / "Documents";
  fs::path program = scratch.path() / "programs" / "Sample generator";
  fs::path installedExamples = documents / sampling::PathFromText(frontend::kExamplesFolderName);
  fs::path drive = scratch.path().root_path();  // "/" or "C:\"
  std::string driveText = sampling::PathText(drive);
};

std::vector<std::string> Labels(const std::vector<frontend::BrowsePlace>& places) {
  std::vector<std::string> labels;
  for (const frontend::BrowsePlace& place : places) labels.push_back(place.label);
  return labels;
}

// ExamplesFolder prefers the folder under Documents once it exists and otherwise falls back to the
// one beside the program, also when no Documents path is given. It returns an empty path when
// neither candidate is a folder, as when the program's examples is a plain file.
TEST(BrowsePlaces, ExamplesFromTheInstallerElseBesideTheProgram) {
  Profile p;
  EXPECT_EQ(frontend::ExamplesFolder(p.documents, p.program), p.program / "examples");
  fs::create_directories(p.installedExamples);
  EXPECT_EQ(frontend::ExamplesFolder(p.documents, p.program), p.installedExamples);
  EXPECT_EQ(frontend::ExamplesFolder(fs::path(), p.program), p.program / "examples");
  fs::remove_all(p.program / "examples");
  WriteFile(p.program / "examples", "a file, not a folder\n");
  EXPECT_EQ(frontend::ExamplesFolder(p.scratch.path() / "none", p.program), fs::path());
}

// Drives come first, labelled by their path text, then Home, Documents and Examples, each labelled
// with its path in parentheses and opening that path.
TEST(BrowsePlaces, DrivesThenHomeDocumentsAndExamples) {
  Profile p;
  const fs::path examples = frontend::ExamplesFolder(p.documents, p.program);
  const std::vector<frontend::BrowsePlace> places =
      frontend::BrowsePlaces({p.drive}, p.home, p.documents, examples);
  const std::string text = sampling::PathText(p.home);
  EXPECT_EQ(Labels(places),
            (std::vector<std::string>{p.driveText, "Home (" + text + ")",
                                      "Documents (" + sampling::PathText(p.documents) + ")",
                                      "Examples (" + sampling::PathText(examples) + ")"}));
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[1].folder, p.home);
  EXPECT_EQ(places[2].folder, p.documents);
  EXPECT_EQ(places[3].folder, examples);
}

TEST(BrowsePlaces, OnlyFoldersThatExistAndEachOnce) {
  Profile p;
  // No examples anywhere, Documents the home folder itself, a home that is gone.
  EXPECT_EQ(Labels(frontend::BrowsePlaces({p.drive}, p.home, p.home / ".", fs::path())),
            (std::vector<std::string>{p.driveText, "Home (" + sampling::PathText(p.home) + ")"}));
  // A home that does not exist drops only the Home entry; Documents still follows the drive.
  EXPECT_EQ(Labels(frontend::BrowsePlaces({p.drive}, p.scratch.path() / "gone", p.documents, {})),
            (std::vector<std::string>{p.driveText,
                                      "Documents (" + sampling::PathText(p.documents) + ")"}));
}

// PlaceShowing returns the index of the deepest place containing the directory. It compares whole
// path components after resolving ".", ".." and a trailing separator, so the ".." case lands in
// Documents. ignoreCase decides whether case counts, and a relative directory or an empty list
// gives -1.
TEST(BrowsePlaces, TheDeepestPlaceHoldingTheFolderIsShown) {
  const std::vector<frontend::BrowsePlace> places = {
      {"/", "/"},
      {"Home", "/home/ann"},
      {"Documents", "/home/ann/Documents"},
      {"Examples", "/home/ann/Documents/Sample generator examples"},
  };
  struct Case {
    const char* directory;
    bool ignoreCase;
    int shown;
  };
  const Case cases[] = {
      {"/home/ann/Documents/Sample generator examples", false, 3},
      {"/home/ann/Documents/Sample generator examples/Samples", false, 3},
      {"/home/ann/Documents/Sample generator examples/../other", false, 2},
      {"/home/ann/Documents/", false, 2},
      {"/home/ann/work", false, 1},
      {"/home/ann", false, 1},
      {"/home/anna", false, 0},  // a longer name is not a folder inside
      {"/tmp", false, 0},
      {"/HOME/Ann/documents/x", false, 0},
      {"/HOME/Ann/documents/x", true, 2},
      {"relative/folder", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    EXPECT_EQ(frontend::PlaceShowing(places, c.directory, c.ignoreCase), c.shown);
  }
  EXPECT_EQ(frontend::PlaceShowing({}, "/home/ann", false), -1);
}

// Only the marker file beside the program, written empty here, makes the start folder depend on
// the program folder. A given folder is taken relative to the working folder.
TEST(StartFolder, TheExamplesOfAnUnpackedZip) {
  TempDir scratch;
  const fs::path program = scratch.path() / "unpacked";
  const fs::path work = scratch.path() / "work";
  fs::create_directories(program / "examples");
  fs::create_directories(work);
  // Installed (no marker): the working folder, whatever lies beside the program.
  EXPECT_EQ(frontend::StartFolder({}, program, work), work);
  WriteFile(program / std::string(frontend::kBuildFolderMarker), "");
  EXPECT_EQ(frontend::StartFolder({}, program, work), program / "examples");
  EXPECT_EQ(frontend::StartFolder("given", program, work), work / "given");
  // The build's copy keeps its examples beside itself.
  fs::remove_all(program / "examples");
  // With the marker present and no examples folder, the program folder itself is the start.
  EXPECT_EQ(frontend::StartFolder({}, program, work), program);
}

}  // namespace
