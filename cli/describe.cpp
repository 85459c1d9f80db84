/*
 * Prints the --describe output. Each instance file's rows and figures come from
 * DescribeInstanceFile. They are printed either as one tab-separated table for programs or as an
 * aligned table per file for people. A file that cannot be read is reported, sets status 1 and is
 * skipped, while row messages only go to err with the file and line. Names become display text
 * before they are measured or printed, and alignment counts UTF-8 characters rather than bytes.
 */
#include "cli/describe.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "sampling/files/display_text.h"
#include "sampling/files/file_error.h"
#include "sampling/statistics/instance_description.h"

namespace cli {
namespace {

constexpr std::size_t kColumns = sampling::kDescriptionColumns.size();
using Cells = std::array<std::string, kColumns>;

// Characters on screen: UTF-8 continuation bytes take no column of their own.
std::size_t ScreenWidth(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

Cells HeaderCells() {
  Cells cells;
  std::copy(sampling::kDescriptionColumns.begin(), sampling::kDescriptionColumns.end(),
            cells.begin());
  return cells;
}

// A row's cells with its name as text to show (Windows-1252 when not UTF-8).
Cells ShownCells(const sampling::RowDescription& row) {
  Cells cells = sampling::DescriptionCells(row);
  // Only cell 0, the row's name, is text that needs converting; the other cells are figures.
  cells[0] = sampling::DisplayText(cells[0]);
  return cells;
}

// The name left-aligned, the numbers right-aligned, two spaces between columns.
void WriteAligned(const std::vector<Cells>& lines, std::FILE* out) {
  // Widths cover the header line too, so the header aligns with the rows.
  std::array<std::size_t, kColumns> widths{};
  for (const Cells& cells : lines) {
    for (std::size_t i = 0; i < kColumns; ++i)
      widths[i] = std::max(widths[i], ScreenWidth(cells[i]));
  }
  for (const Cells& cells : lines) {
    std::string line;
    for (std::size_t i = 0; i < kColumns; ++i) {
      // Never negative, since widths[i] is the maximum over these same cells.
      const std::string padding(widths[i] - ScreenWidth(cells[i]), ' ');
      if (i > 0) line += "  ";
      // The name is padded on the right unless it is the only column, and numbers on the left;
      // with width 5, name "ab" becomes "ab   " and number "7" becomes "    7".
      line += i == 0 ? cells[i] + (i + 1 < kColumns ? padding : "") : padding + cells[i];
    }
    std::fprintf(out, "%s\n", line.c_str());
  }
}

void WriteTabSeparated(const std::string& file, const Cells& cells, std::FILE* out) {
  std::string line = file;
  // Every cell is preceded by a tab, so a line holds the file plus kColumns fields.
  for (const std::string& cell : cells) line += '\t' + cell;
  std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

int DescribeFiles(const std::vector<std::string>& files, double maxDuration, char decimalSeparator,
                  bool aligned, std::FILE* out, std::FILE* err) {
  int status = 0;
  // One header for all files: the file column tells the rows of different files apart in a single
  // table.
  if (!aligned) WriteTabSeparated("file", HeaderCells(), out);
  bool first = true;
  for (const std::string& file : files) {
    sampling::InstanceDescription description;
    try {
      description = sampling::DescribeInstanceFile(file, maxDuration, decimalSeparator);
    } catch (const sampling::FileError& error) {
      std::fprintf(err, "samplegen: %s\n", error.what());
      status = 1;
      // Continues with the next file, so one unreadable file does not stop the rest.
      continue;
    }
    for (std::size_t i = 0; i < description.messages.size(); ++i) {
      // messageLines runs parallel to messages: the same index gives a message's line.
      const std::string where = file + ":" + std::to_string(description.messageLines[i]);
      std::fprintf(err, "%s: %s\n", where.c_str(),
                   sampling::DisplayText(description.messages[i]).c_str());
    }
    if (!aligned) {
      for (const sampling::RowDescription& row : description.rows) {
        WriteTabSeparated(file, ShownCells(row), out);
      }
      continue;
    }
    // A blank line separates the tables, with none before the first.
    std::fprintf(out, "%s%s (maximum %s minutes)\n", first ? "" : "\n", file.c_str(),
                 sampling::FormatFigure(maxDuration).c_str());
    first = false;
    std::vector<Cells> lines{HeaderCells()};
    for (const sampling::RowDescription& row : description.rows) lines.push_back(ShownCells(row));
    WriteAligned(lines, out);
  }
  // Write errors are checked once at the end; ferror also reports an fprintf that failed earlier,
  // and this returns 1 whatever status was.
  if (std::fflush(out) != 0 || std::ferror(out)) {
    std::fprintf(err, "samplegen: cannot write the description: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}

}  // namespace cli
