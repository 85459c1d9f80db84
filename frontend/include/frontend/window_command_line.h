#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// What a window program's command line asks for. Texts are UTF-8.
struct WindowCommandLine {
  std::string folder;  // the FOLDER argument, empty when none was given
  std::string output;  // --help or --version text: show it and end
  std::string error;   // bad arguments: show it and end with status 2
};

// Reads "PROGRAM [--help] [--version] [--] [FOLDER]"; arguments[0] is the program's path
// (its file name names it in the texts), isFolder tells whether a path names a folder.
// --help and --version answer whatever else is given; an unknown option, a second folder
// or a path that is no folder are errors. toolkitNote (may be empty) ends the help text.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments,
                                         const std::function<bool(const std::string&)>& isFolder,
                                         std::string_view version, std::string_view toolkitNote);

}  // namespace frontend
