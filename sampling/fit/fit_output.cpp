/*
 * Turns DurationFit results into text: the fitted instance file's header and rows, and the
 * report's cells. Mu, sigma and shift go through RoundTripText so that reading them back gives the
 * same doubles, while descriptive figures and p-values use FitMethod-free six-digit FigureText.
 * Both rest on std::to_chars, and NaN prints as "NA".
 */
#include "sampling/fit/fit_output.h"

#include <charconv>

namespace sampling {
namespace {

std::string ToChars(double value, int precision) {
  // value != value holds only for NaN, so NaN becomes "NA" while infinities still go to to_chars.
  if (value != value) return "NA";
  std::array<char, 64> buffer{};
  // Precision 0 picks the overload without a format, the shortest text that reads back exactly; a
  // positive precision gives that many significant digits, e.g. 6 turns 3.14159265 into "3.14159".
  const auto result = precision > 0
                          ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::general, precision)
                          : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) {
    // The separator comes only once text is non-empty, so an empty first part adds none.
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

std::string EndText(const IntervalEnd& end) { return end.open ? "open" : FigureText(end.value); }

}  // namespace

std::string RoundTripText(double value) { return ToChars(value, 0); }
std::string FigureText(double value) { return ToChars(value, 6); }

std::string FittedInstanceHeader(const FitProvenance& p) {
  std::string text;
  text += "Surgery types fitted by samplegen --fit from observed durations (minutes)\n";
  text += "Files: " + Joined(p.files) + "\n";
  text += "Method: " + std::string(FitMethodName(p.method)) + "\n";
  text += "Type columns: " + p.typeColumns + "; duration column: " + p.durationColumn + "\n";
  text += "Surgery types read: " + std::to_string(p.typesRead) +
          "; observations used: " + std::to_string(p.linesUsed) +
          "; lines skipped: " + std::to_string(p.linesSkipped) + "\n";
  text += "mu and sigma: mean and standard deviation of ln(duration - shift)\n";
  text += "After the shift: the observations, the method used, the Shapiro-Wilk p-value\n";
  text += "\n";
  // The column order here must match the fields FittedInstanceRow writes.
  text += "name\tmu\tsigma\tshift\tn\tmethod\tshapiro_wilk_p\n";
  text += "\n";
  return text;
}

std::string FittedInstanceRow(const std::string& name, const DurationFit& fit) {
  return name + "\t" + RoundTripText(fit.mu) + "\t" + RoundTripText(fit.sigma) + "\t" +
         RoundTripText(fit.shift) + "\t" + std::to_string(fit.n) + "\t" +
         std::string(FitMethodName(fit.method)) + "\t" + FigureText(fit.shapiroWilkP) + "\n";
}

std::array<std::string, kFitReportColumns.size()> FitReportCells(const std::string& name,
                                                                 const DurationFit& fit) {
  const bool described = fit.n > 0;
  // With no observations FitDurations leaves the figures at their zero defaults, so they print as
  // NA instead of 0.
  const auto figure = [&](double value) { return described ? FigureText(value) : "NA"; };
  std::array<std::string, kFitReportColumns.size()> cells = {
      name,
      std::to_string(fit.n),
      figure(fit.minimum),
      figure(fit.median),
      figure(fit.mean),
      figure(fit.sd),
      figure(fit.skewness),
      fit.fitted ? std::string(FitMethodName(fit.method)) : "none",
      fit.fitted ? RoundTripText(fit.mu) : "NA",
      fit.fitted ? RoundTripText(fit.sigma) : "NA",
      fit.fitted ? RoundTripText(fit.shift) : "NA",
      fit.fitted && fit.hasShiftInterval ? EndText(fit.shiftLow) : "NA",
      fit.fitted && fit.hasShiftInterval ? EndText(fit.shiftHigh) : "NA",
      figure(fit.medianLow),
      figure(fit.medianHigh),
      fit.fitted ? FigureText(fit.shapiroWilkP) : "NA",
      FitNoteText(fit.notes)};
  // FitNoteText returns empty for no notes; "-" keeps the note cell from being empty.
  if (cells.back().empty()) cells.back() = "-";
  return cells;
}

}  // namespace sampling
