#pragma once

#include <QString>
#include <QStringList>

#include "frontend/start_folder.h"

namespace ui {

// The file that the build puts beside its own copy of the window program.
inline const QString kBuildFolderMarker = QString::fromLatin1(frontend::kBuildFolderMarker);

// What the window program's command line asks for.
struct WindowCommandLine {
  QString folder;     // the folder to open, empty when none was given
  QStringList files;  // the given files' names in that folder, to select
  int filter = 0;     // the file filter that lists all of them
  QString output;     // --help or --version text for stdout: print it and end
  QString error;      // bad arguments, for stderr: print it and end with status 2
};

// Reads "SampleGenerator [--help] [--version] [FOLDER | FILE...]"; arguments[0] is the program.
// --help and --version answer whatever else is given, so that they can be asked before
// the toolkit has taken its own options (-platform NAME ...) out of the list.
WindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

// The folder the window opens at start: the folder given on the command line (relative
// to workingFolder); else the program's own folder when it runs where the build put it
// (kBuildFolderMarker beside it); else, as an installed program, the working folder.
QString StartFolder(const QString& givenFolder, const QString& programFolder,
                    const QString& workingFolder);

// Names the program's version and the desktop menu entry that starts it.
void SetApplicationIdentity();

}  // namespace ui
