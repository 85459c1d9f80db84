#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sampling/fit/duration_fit.h"

namespace sampling {

// value in the shortest text that reads back to the same double, "." as decimal point
// in every locale (std::to_chars, exact on every platform).
std::string RoundTripText(double value);
// value to 6 significant digits, the same way; "NA" for NaN.
std::string FigureText(double value);

// What the fitted instance's header says about where its rows come from.
struct FitProvenance {
  std::vector<std::string> files;  // as given
  FitMethod method = FitMethod::kAuto;
  std::string typeColumns;
  std::string durationColumn;
  std::size_t typesRead = 0;
  std::uint64_t linesUsed = 0;
  std::uint64_t linesSkipped = 0;
};

// The instance file's ten header lines, each ending in LF; no date, so that the same
// input gives the same bytes.
std::string FittedInstanceHeader(const FitProvenance& provenance);

// A fitted type's row: name, mu, sigma, shift, then n, the method used and the
// Shapiro-Wilk p-value, which a conversion does not read; ending in LF.
std::string FittedInstanceRow(const std::string& name, const DurationFit& fit);

// The report's columns and a type's cells.
inline constexpr std::array<std::string_view, 17> kFitReportColumns = {"type",
                                                                       "n",
                                                                       "min",
                                                                       "median",
                                                                       "mean",
                                                                       "sd",
                                                                       "skewness",
                                                                       "method",
                                                                       "mu",
                                                                       "sigma",
                                                                       "shift",
                                                                       "shift_low95",
                                                                       "shift_high95",
                                                                       "median_low95",
                                                                       "median_high95",
                                                                       "shapiro_wilk_p",
                                                                       "note"};
std::array<std::string, kFitReportColumns.size()> FitReportCells(const std::string& name,
                                                                 const DurationFit& fit);

}  // namespace sampling
