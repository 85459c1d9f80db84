#include "frontend/window_command_line.h"

namespace frontend {
namespace {

std::string ProgramName(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return "SampleGenerator";
  std::string name = arguments[0];
  // The file name, whichever the platform's separator.
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos) {
    name.erase(0, slash + 1);
  }
  return name;
}

std::string HelpText(const std::string& program, std::string_view toolkitNote) {
  std::string text = "Usage: " + program +
                     " [FOLDER]\n"
                     "Opens the sample generator window, listing the instance files of FOLDER.\n"
                     "Without FOLDER it lists the working folder; run from its build folder it\n"
                     "lists its own folder, and from an unpacked zip the examples beside it.\n"
                     "\n"
                     "Options:\n"
                     "  -h, --help     show this help and exit\n"
                     "      --version  show the version and exit\n"
                     "\n";
  if (!toolkitNote.empty()) text += std::string(toolkitNote) + "\n";
  text += "The command-line companion is samplegen (see samplegen --help).\n";
  return text;
}

}  // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments,
                                         const std::function<bool(const std::string&)>& isFolder,
                                         std::string_view version, std::string_view toolkitNote) {
  const std::string program = ProgramName(arguments);
  WindowCommandLine result;
  std::vector<std::string> folders;
  std::string unknownOption;
  bool onlyFolders = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (onlyFolders || arg.size() < 2 || arg.front() != '-') {
      folders.push_back(arg);
    } else if (arg == "--") {
      onlyFolders = true;
    } else if (arg == "-h" || arg == "--help" || arg == "/?") {
      result.output = HelpText(program, toolkitNote);
      return result;
    } else if (arg == "--version") {
      result.output = program + " " + std::string(version) + "\n";
      return result;
    } else if (unknownOption.empty()) {
      unknownOption = arg;
    }
  }
  const std::string seeHelp = " (see " + program + " --help)";
  if (!unknownOption.empty()) {
    result.error = program + ": unknown option \"" + unknownOption + "\"" + seeHelp;
  } else if (folders.size() > 1) {
    result.error = program + ": more than one folder given" + seeHelp;
  } else if (folders.size() == 1 && !isFolder(folders[0])) {
    result.error = program + ": \"" + folders[0] + "\" is not a folder";
  } else if (folders.size() == 1) {
    result.folder = folders[0];
  }
  return result;
}

}  // namespace frontend
