/*
 * Builds the one-line progress text: which job of how many, samples done out of the total with a
 * percentage, and, after a short time, the rate and an estimate of the time left.
 */
#include "cli/progress_text.h"

#include "cli/run_survey.h"

namespace cli {
namespace {

// A rate in values a second, with three significant digits at most: "950 /s", "3.1 k/s".
std::string RateText(double perSecond) {
  const char* unit = "";
  if (perSecond >= 1e6) {
    perSecond /= 1e6;
    unit = "M";
  } else if (perSecond >= 1e3) {
    perSecond /= 1e3;
    unit = "k";
  }
  // One decimal below 100, none above: integer arithmetic, no locale.
  const long long tenths = static_cast<long long>(perSecond * 10.0 + 0.5);
  const std::string whole = std::to_string(tenths / 10);
  // For example, 3140 per second becomes 3.14 after the k step, giving tenths 31 and "3.1 k/s";
  // 123.4 per second gives tenths 1234, which is at least 1000, so (1234 + 5) / 10 = 123 and "123
  // /s".
  const std::string text = tenths >= 1000 ? std::to_string((tenths + 5) / 10)
                                          : whole + "." + std::to_string(tenths % 10);
  return text + " " + unit + "/s";
}

}  // namespace

std::string ProgressText(std::size_t fileIndex, std::size_t files, const std::string& name,
                         std::int64_t done, std::int64_t total, double seconds) {
  std::string text = "[" + std::to_string(fileIndex + 1) + "/" + std::to_string(files) + "] " +
                     name + ": " + std::to_string(done) + " of " + std::to_string(total) +
                     " samples";
  if (total > 0) text += " (" + std::to_string(done * 100 / total) + "%)";
  // When no sample is done the rate would be zero, and the time left would divide by it.
  if (seconds >= 0.2 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    text += ", " + RateText(rate) + ", " + DurationText(static_cast<double>(total - done) / rate) +
            " left";
  }
  return text;
}

}  // namespace cli
