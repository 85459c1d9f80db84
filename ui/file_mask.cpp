#include "ui/file_mask.h"

#include <QStringList>

namespace ui {
namespace {

bool MatchesPattern(QStringView name, QStringView pattern) {
  // Greedy wildcard match with one backtracking point per "*".
  qsizetype n = 0, p = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesMask(const QString& name, const QString& mask) {
  const QString folded = name.toCaseFolded();
  for (const QString& part : mask.split(u';', Qt::SkipEmptyParts)) {
    const QString pattern = part.trimmed().toCaseFolded();
    // As on Windows, a trailing ".*" also accepts a name without any dot.
    if (pattern.endsWith(QLatin1String(".*")) && !folded.contains(u'.') &&
        MatchesPattern(folded, QStringView(pattern).chopped(2))) {
      return true;
    }
    if (MatchesPattern(folded, pattern)) return true;
  }
  return false;
}

}  // namespace ui
