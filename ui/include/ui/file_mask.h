#pragma once

#include <QString>

namespace ui {

// Whether a file name matches a mask such as "*.txt" or "*.txt;*.csv": "*" stands for
// any run of characters, "?" for one, letter case is ignored and "*.*" matches every
// name, with or without a dot.
bool MatchesMask(const QString& name, const QString& mask);

}  // namespace ui
