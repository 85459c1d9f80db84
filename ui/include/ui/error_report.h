#pragma once

#include <QString>

namespace ui {

// The title of the report of unhandled errors, made from the executable's path: its
// file name cut at the first ".", first letter kept, the rest in lower case.
QString ApplicationTitle(const QString& executablePath);

// The report's text: the error text with a "." added when its last character comes
// after "." in the character table (letters and digits, for example).
QString ReportText(const QString& errorText);

}  // namespace ui
