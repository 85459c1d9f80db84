#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// What a path on the command line names.
enum class PathKind { kMissing, kFolder, kFile };

// What a window program's command line asks for. Texts are UTF-8.
struct WindowCommandLine {
  // The folder to open, empty when none was given; for files, the folder that holds them
  // ("." for names without a folder).
  std::string folder;
  // The given files' own names, to select in the file list so that Go converts them.
  std::vector<std::string> files;
  // The entry of kFileFilters whose mask lists every one of the files.
  std::size_t filter = 0;
  std::string output;  // --help or --version text: show it and end
  std::string error;   // bad arguments: show it and end with status 2
};

// Reads "PROGRAM [--help] [--version] [--] [FOLDER | FILE...]"; arguments[0] is the
// program's path (its file name names it in the texts), kindOf tells what a path names.
// --help and --version answer whatever else is given; an unknown option, a second
// folder, a folder with files, files of different folders, a hidden file or a path that
// names nothing are errors. toolkitNote (may be empty) ends the help text.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments,
                                         const std::function<PathKind(const std::string&)>& kindOf,
                                         std::string_view version, std::string_view toolkitNote);

}  // namespace frontend
