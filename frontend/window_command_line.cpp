/*
 * Turns the window program's arguments into a WindowCommandLine: text to print (help or version),
 * an error, or a folder to list with optional preselected file names and a file filter index.
 * ParseWindowCommandLine scans the options first and collects every other argument as a path.
 * ReadPaths then sorts those paths through the caller's kindOf callback, so the parsing itself
 * never touches the file system. Help and version end the scan at once, and an unknown option is
 * reported ahead of any path error.
 */
#include "frontend/window_command_line.h"

#include <filesystem>
#include <utility>

#include "frontend/file_rules.h"
#include "frontend/window_texts.h"
#include "sampling/platform/native_path.h"

namespace frontend {
namespace {

std::string ProgramName(const std::vector<std::string>& arguments) {
  // An empty argument list gives a fixed name, which then appears in every message and in the help
  // text.
  if (arguments.empty()) return "SampleGenerator";
  std::string name = arguments[0];
  // The file name, whichever the platform's separator.
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) {
    // Cuts at the last slash of either kind, so "C:\tools\gen.exe" gives "gen.exe" and "./bin/gen"
    // gives "gen".
    name.erase(0, slash + 1);
  }
  return name;
}

std::string HelpText(const std::string& program, std::string_view toolkitNote) {
  std::string text = "Usage: " + program +
                     " [FOLDER | FILE...]\n"
                     "Opens the sample generator window, listing the instance files of FOLDER.\n"
                     "Given FILEs, all in one folder, it lists that folder with those files\n"
                     "selected, so that Go converts them.\n"
                     "Without either it lists the working folder; run from its build folder it\n"
                     "lists its own folder, and from an unpacked zip the examples beside it.\n"
                     "\n"
                     "Options:\n"
                     "  -h, --help     show this help and exit\n"
                     "      --version  show the version and exit\n"
                     "\n";
  // The toolkit note is added only when it is non-empty, and it goes before the closing line.
  if (!toolkitNote.empty()) text += std::string(toolkitNote) + "\n";
  text += "The command-line companion is samplegen (see samplegen --help).\n";
  return text;
}

// The folder that holds a file, lexically, so that "a.txt" and "./a.txt" share one.
std::filesystem::path HoldingFolder(const std::filesystem::path& file) {
  std::filesystem::path folder = file.lexically_normal().parent_path();
  // "a.txt" normalizes to an empty parent, so it maps to "."; "./a.txt" normalizes to "a.txt" and
  // gets the same folder.
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// The first file filter that lists every one of the names.
std::size_t FilterListing(const std::vector<std::string>& names) {
  // The last filter is never tested; it is returned when no earlier filter matches every name.
  for (std::size_t i = 0; i + 1 < kFileFilters.size(); ++i) {
    bool all = true;
    for (const std::string& name : names) all = all && MatchesMask(name, kFileFilters[i].mask);
    if (all) return i;
  }
  return kFileFilters.size() - 1;
}

// Splits the paths into one folder, or files of one folder; empty when all is well.
std::string ReadPaths(const std::vector<std::string>& paths,
                      const std::function<PathKind(const std::string&)>& kindOf,
                      const std::string& program, const std::string& seeHelp,
                      WindowCommandLine& result) {
  std::vector<std::string> folders;
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    const PathKind kind = kindOf(path);
    // The first missing path ends the check, so any later problems in the list go unreported.
    if (kind == PathKind::kMissing) {
      return program + ": \"" + path + "\" is neither a file nor a folder";
    }
    (kind == PathKind::kFolder ? folders : files).push_back(path);
  }
  if (folders.size() > 1) return program + ": more than one folder given" + seeHelp;
  if (!folders.empty() && !files.empty()) {
    return program + ": a folder and files given: name one folder, or files of one folder" +
           seeHelp;
  }
  if (folders.size() == 1) {
    result.folder = folders[0];
    return {};
  }
  // With no paths at all, the result keeps its default folder, files and filter.
  if (files.empty()) return {};
  const std::filesystem::path folder = HoldingFolder(sampling::PathFromText(files[0]));
  for (const std::string& file : files) {
    const std::filesystem::path path = sampling::PathFromText(file);
    // Every file, the first one included, is compared with the folder of the first file.
    if (HoldingFolder(path) != folder) {
      return program + ": \"" + files[0] + "\" and \"" + file +
             "\" are in different folders: name files of one folder" + seeHelp;
    }
    const std::string name = sampling::PathText(path.filename());
    if (IsHiddenName(name)) {
      return program + ": \"" + file + "\" is a hidden file, which the file list does not show";
    }
    // Only the bare name is kept; the shared folder is stored once, after the loop.
    result.files.push_back(name);
  }
  result.folder = sampling::PathText(folder);
  result.filter = FilterListing(result.files);
  return {};
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments,
                                         const std::function<PathKind(const std::string&)>& kindOf,
                                         std::string_view version, std::string_view toolkitNote) {
  const std::string program = ProgramName(arguments);
  WindowCommandLine result;
  std::vector<std::string> paths;
  std::string unknownOption;
  bool onlyPaths = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    // An empty argument, a lone "-", and anything after "--" (even "-h") count as paths.
    if (onlyPaths || arg.size() < 2 || arg.front() != '-') {
      paths.push_back(arg);
    } else if (arg == "--") {
      onlyPaths = true;
    } else if (arg == "-h" || arg == "--help" || arg == "/?") {
      // Help wins even over an unknown option seen earlier, and the arguments after it are not
      // read.
      result.output = HelpText(program, toolkitNote);
      return result;
    } else if (arg == "--version") {
      result.output = program + " " + std::string(version) + "\n";
      return result;
    } else if (unknownOption.empty()) {
      // Only the first unknown option is kept for the message.
      unknownOption = arg;
    }
  }
  const std::string seeHelp = " (see " + program + " --help)";
  if (!unknownOption.empty()) {
    result.error = program + ": unknown option \"" + unknownOption + "\"" + seeHelp;
  } else if (std::string error = ReadPaths(paths, kindOf, program, seeHelp, result);
             !error.empty()) {
    // The reset clears any folder or files that ReadPaths filled in before it failed, so the
    // result carries only the error.
    result = WindowCommandLine{};
    result.error = std::move(error);
  }
  return result;
}

}  // namespace frontend
