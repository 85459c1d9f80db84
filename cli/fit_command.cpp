/*
 * Runs samplegen --fit. It parses the options, reads the observed-duration tables through
 * ObservedTableReader and fits each surgery type. It then writes an instance file and a report.
 * ParseFitOptions yields FitOptions or an error text, after which RunFitCommand reads every file
 * and finishes the reader into a grouped table. Types are fitted one at a time: each fitted row
 * goes to a buffered TextOutput, and each report line goes to a report file, to stderr, or into an
 * aligned list printed at the end. Output files are committed only at the end, and the instance
 * file is not committed at all when no type fits.
 */
#include "cli/fit_command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "cli/option_parser.h"
#include "sampling/files/display_text.h"
#include "sampling/files/file_error.h"
#include "sampling/files/platform_file.h"
#include "sampling/fit/duration_fit.h"
#include "sampling/fit/fit_output.h"
#include "sampling/fit/observed_table.h"
#include "sampling/platform/native_path.h"

namespace cli {
namespace {

// kFit is defined so that --fit, which selects this command, parses as a known option and is then
// ignored.
enum FitOptionId { kFit, kType, kDuration, kMethod, kOutput, kReport, kQuiet, kHelp };

constexpr std::array<OptionDefinition, 8> kFitOptions = {{
    {kFit, '\0', "fit", false},
    {kType, '\0', "type", true},
    {kDuration, '\0', "duration", true},
    {kMethod, '\0', "method", true},
    {kOutput, 'o', "output", true},
    {kReport, '\0', "report", true},
    {kQuiet, 'q', "quiet", false},
    {kHelp, 'h', "help", false},
}};

struct FitOptions {
  sampling::ObservedColumns columns;
  sampling::FitMethod method = sampling::FitMethod::kAuto;
  std::optional<std::string> output;
  std::optional<std::string> report;
  bool quiet = false;
  bool help = false;
  std::vector<std::string> files;
};

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // With comma at npos the count npos takes the rest; "a,,b" gives "a", "" and "b", "" gives one
    // empty part, and "a," ends in an empty part.
    parts.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// The options, or the error text.
std::optional<FitOptions> ParseFitOptions(const std::vector<std::string>& args,
                                          std::string& error) {
  const ParsedArguments parsed = ParseArguments(args, kFitOptions);
  FitOptions options;
  for (const ParsedOption& option : parsed.options) {
    // Only options that take a value can lack one, and only when the arguments end right after
    // them.
    if (option.id != kFit && option.id != kQuiet && option.id != kHelp && !option.value) {
      error = option.spelling + " without a value";
      return std::nullopt;
    }
    // Flag options get an empty value here, which their cases ignore.
    const std::string value = option.value.value_or("");
    switch (option.id) {
      case kFit:
        break;
      case kType:
        options.columns.type = SplitAtCommas(value);
        if (std::any_of(options.columns.type.begin(), options.columns.type.end(),
                        [](const std::string& name) { return name.empty(); })) {
          error = "--type \"" + value + "\" names an empty column";
          return std::nullopt;
        }
        break;
      case kDuration:
        if (value.empty()) {
          error = "--duration names no column";
          return std::nullopt;
        }
        options.columns.duration = value;
        break;
      case kMethod:
        if (const auto method = sampling::ParseFitMethod(value)) {
          options.method = *method;
        } else {
          error = "unknown method \"" + value + "\": use auto, local-ml, moments or two-parameter";
          return std::nullopt;
        }
        break;
      case kOutput:
        options.output = value;
        break;
      case kReport:
        options.report = value;
        break;
      case kQuiet:
        options.quiet = true;
        break;
      case kHelp:
        options.help = true;
        break;
    }
  }
  // Checked after the kept options, so a bad value among them is reported in preference to the
  // later parse error.
  if (!parsed.error.empty()) {
    error = parsed.error + " (see samplegen --fit --help)";
    return std::nullopt;
  }
  options.files = parsed.operands;
  // --help alone needs no file.
  if (options.files.empty() && !options.help) {
    error = "no table of observed durations given (see samplegen --fit --help)";
    return std::nullopt;
  }
  return options;
}

using ReportCells = std::array<std::string, sampling::kFitReportColumns.size()>;

ReportCells ReportHeader() {
  ReportCells cells;
  std::copy(sampling::kFitReportColumns.begin(), sampling::kFitReportColumns.end(), cells.begin());
  return cells;
}

// No tab before the first cell, so the report has no leading file column.
std::string TabSeparated(const ReportCells& cells) {
  std::string line;
  for (const std::string& cell : cells) {
    if (!line.empty()) line += '\t';
    line += cell;
  }
  return line;
}

// Characters on screen: UTF-8 continuation bytes take no column of their own.
std::size_t ScreenWidth(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Text and note left-aligned, numbers right-aligned, two spaces between columns.
std::vector<std::string> Aligned(const std::vector<ReportCells>& lines) {
  std::array<std::size_t, sampling::kFitReportColumns.size()> widths{};
  for (const ReportCells& cells : lines) {
    for (std::size_t i = 0; i < cells.size(); ++i)
      widths[i] = std::max(widths[i], ScreenWidth(cells[i]));
  }
  std::vector<std::string> out;
  for (const ReportCells& cells : lines) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const std::string padding(widths[i] - ScreenWidth(cells[i]), ' ');
      if (i > 0) line += "  ";
      // Column 0, column 7 and the last column are padded on the right, the rest on the left; the
      // last column gets no trailing spaces.
      const bool left = i == 0 || i == 7 || i + 1 == cells.size();
      line += left ? cells[i] + (i + 1 < cells.size() ? padding : "") : padding + cells[i];
    }
    out.push_back(line);
  }
  return out;
}

struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Text for a file, which replaces the file only on Finish, or for standard output;
// buffered, and written out once a fitted row has made the buffer large.
class TextOutput {
 public:
  // Without a name the text goes to stdout; with one, the ReplacementFile is set up here and
  // receives the text only through Flush.
  explicit TextOutput(const std::optional<std::string>& name) {
    if (name) file_.emplace(sampling::PathFromText(*name));
  }
  void Write(std::string_view text) {
    buffer_ += text;
    // Buffers up to 1 << 20 = 1,048,576 bytes, so large output goes out in chunks rather than in
    // one piece or per row.
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Finish() {
    Flush();
    // The last Flush comes before Commit, so the committed file holds everything written; an
    // output that never reaches Finish is not committed.
    if (file_) file_->Commit();
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;

  void Flush() {
    if (file_) {
      file_->Write(buffer_.data(), buffer_.size());
    } else if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size() ||
               std::fflush(stdout) != 0) {
      // Only the stdout path throws OutputError; RunFitCommand catches it and exits with 1.
      throw OutputError("cannot write the instance to standard output");
    }
    buffer_.clear();
  }

  std::optional<sampling::ReplacementFile> file_;
  std::string buffer_;
};

}  // namespace

bool AsksForFit(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    // After "--" everything is an operand, so a later "--fit" is a file name, not the command.
    if (arg == "--") return false;
    if (arg == "--fit") return true;
  }
  return false;
}

int RunFitCommand(const std::vector<std::string>& args, ErrorStream& errors) {
  std::string error;
  const std::optional<FitOptions> options = ParseFitOptions(args, error);
  if (!options) {
    errors.WriteLine("samplegen: " + error);
    // Exit status 2 for bad arguments, after the error has been printed.
    return 2;
  }
  if (options->help) {
    std::fputs(FitUsageText().c_str(), stdout);
    return 0;
  }
  int status = 0;
  bool missingColumn = false;
  // The reader reports each line it cannot use through this callback, as display text.
  sampling::ObservedTableReader reader(options->columns, [&](const std::string& message) {
    errors.WriteLine(sampling::DisplayText(message));
  });
  for (const std::string& file : options->files) {
    // LinesUsed counts across all files, so comparing it before and after gives this file's usable
    // lines.
    const std::uint64_t usedBefore = reader.LinesUsed();
    try {
      const auto outcome = reader.Read(sampling::PathFromText(file), file);
      // A missing column is recorded but the loop goes on, so the remaining files' errors are
      // reported too.
      if (outcome == sampling::ObservedTableReader::FileOutcome::kMissingColumn)
        missingColumn = true;
    } catch (const sampling::FileError& fileError) {
      errors.WriteLine(std::string("samplegen: ") + fileError.what());
      status = 1;
      continue;
    }
    if (reader.LinesUsed() == usedBefore) {
      errors.WriteLine("samplegen: " + file + ": no usable line");
      status = 1;
    }
  }
  // A missing column gives 2, before anything is written and ahead of status 1.
  if (missingColumn) return 2;
  if (reader.LinesSkipped() > 0) {
    errors.WriteLine("samplegen: " + std::to_string(reader.LinesSkipped()) + " line(s) skipped, " +
                     std::to_string(reader.LinesUsed()) + " used");
  }
  // Counts and column texts are taken from the reader before Finish hands over the table.
  sampling::FitProvenance provenance{.files = options->files,
                                     .method = options->method,
                                     .typeColumns = reader.TypeColumnText(),
                                     .durationColumn = reader.DurationColumnText(),
                                     .linesUsed = reader.LinesUsed(),
                                     .linesSkipped = reader.LinesSkipped()};
  sampling::ObservedTable table = reader.Finish();
  // No type was read; the per-file messages above have already said why.
  if (table.TypeCount() == 0) return 1;
  provenance.typesRead = table.TypeCount();
  // One type at a time, sorted in place in the grouped table; the rows and report lines
  // go out as they come (a terminal's aligned report excepted), so that a huge number of
  // types needs no more memory than the table.
  std::size_t fitted = 0;
  std::size_t notFitted = 0;
  try {
    // The instance header goes out before any type is fitted; rows follow as they are fitted.
    TextOutput instance(options->output);
    instance.Write(sampling::FittedInstanceHeader(provenance));
    std::optional<TextOutput> reportFile;
    if (options->report) reportFile.emplace(options->report);
    // The report goes to --report if given, else to stderr unless -q; it is aligned only when
    // stderr is a console or terminal.
    const bool reportOnStderr = !options->report && !options->quiet;
    const bool aligned = reportOnStderr && errors.IsInteractive();
    std::vector<ReportCells> alignedReport;
    const auto report = [&](const ReportCells& cells) {
      if (reportFile) reportFile->Write(TabSeparated(cells) + "\n");
      // The aligned form needs all rows to set the widths, so only it is collected in memory.
      if (aligned) alignedReport.push_back(cells);
      if (reportOnStderr && !aligned) errors.WriteLine(TabSeparated(cells));
    };
    report(ReportHeader());
    for (std::size_t type = 0; type < table.TypeCount(); ++type) {
      const sampling::DurationFit fit =
          sampling::FitDurations(table.Durations(type), options->method);
      if (fit.fitted) {
        // Only fitted types get an instance row; every type gets a report line, whose note gives
        // the reason when it was not fitted.
        instance.Write(sampling::FittedInstanceRow(table.names[type], fit));
        ++fitted;
      } else {
        ++notFitted;
      }
      report(sampling::FitReportCells(sampling::DisplayText(table.names[type]), fit));
    }
    // Empty unless aligned, so this prints nothing in the other cases.
    for (const std::string& line : Aligned(alignedReport)) errors.WriteLine(line);
    if (fitted == 0) {
      // The report says why; no instance without a row.
      if (reportFile) reportFile->Finish();
      errors.WriteLine("samplegen: no surgery type could be fitted");
      return 1;
    }
    instance.Finish();
    if (reportFile) reportFile->Finish();
  } catch (const sampling::FileError& fileError) {
    errors.WriteLine(std::string("samplegen: ") + fileError.what());
    return 1;
  } catch (const OutputError& outputError) {
    errors.WriteLine(std::string("samplegen: ") + outputError.what());
    return 1;
  }
  // The count of unfitted types is printed only after both outputs are finished.
  if (notFitted > 0 && !options->quiet) {
    errors.WriteLine("samplegen: " + std::to_string(notFitted) + " of " +
                     std::to_string(table.TypeCount()) +
                     " surgery type(s) not fitted (the report's note says why)");
  }
  // May be 1 from files that failed or gave no usable line, even though the outputs were written.
  return status;
}

std::string FitUsageText() {
  return "Usage: samplegen --fit [OPTION]... FILE...\n"
         "Fits a shifted lognormal to each surgery type's observed durations in the CSV or\n"
         "tab-separated FILEs (one table, a header line in each) and writes an instance\n"
         "file: one row per type in order of first appearance, mu, sigma and shift written\n"
         "so that they read back exactly.\n"
         "\n"
         "Options:\n"
         "      --type COLUMN[,COLUMN...]  the columns that make the type, joined with\n"
         "                          \" / \" (default: the first column)\n"
         "      --duration COLUMN   the observed minutes (default: a column named\n"
         "                          \"duration\" or \"minutes\", else the last column)\n"
         "      --method METHOD     auto (default): the profile-likelihood shift when the\n"
         "                          durations' skewness is above 0.35, else shift 0;\n"
         "                          local-ml, moments (Cohen and Whitten) or two-parameter\n"
         "  -o, --output FILE       the instance file (default: standard output)\n"
         "      --report FILE       the report, tab-separated (default: standard error,\n"
         "                          aligned on a terminal)\n"
         "  -q, --quiet             no report on standard error\n"
         "\n"
         "The delimiter (tab, semicolon or comma) and the decimal separator are found from\n"
         "each file; quoted fields as RFC 4180 has them. Lines that cannot be read are\n"
         "reported as FILE:LINE: message and skipped. Types with fewer than 3 observations\n"
         "are not fitted; below 30 the report warns.\n"
         "Exit status: 0, 1 when a file gave no usable line, cannot be read or the output\n"
         "cannot be written, 2 for bad arguments, an unknown method or column.\n"
         "\n"
         "Example: samplegen --fit --type procedure -o fitted.txt observed.csv\n";
}

}  // namespace cli
