/*
 * Reads an instance table row by row. The constructor reads the header, or only the first line
 * when that line and the file mark a sample file, in which case Next yields nothing. Next returns
 * each row that ReadRowLine does not skip and can count earlier lines with the same first field.
 */
#include "sampling/conversion/instance_table.h"

#include "sampling/rows/sample_file_check.h"
#include "sampling/rows/sample_file_layout.h"

namespace sampling {

InstanceTableReader::InstanceTableReader(const std::filesystem::path& path,
                                         bool countSameFirstFields)
    : reader_(path), countSameFirstFields_(countSameFirstFields) {
  header_.push_back(reader_.ReadLine());
  lineNumber_ = 1;
  // As the conversion: only a file whose first line is a sample file's is opened again.
  if (header_.front().ends_with(kInstanceNameSuffix) && sampling::IsSampleFile(path)) {
    sampleFile_ = true;
    return;
  }
  // Reads up to kInstanceHeaderLines header lines in all, so the first row gets number
  // kInstanceHeaderLines + 1.
  for (; lineNumber_ < kInstanceHeaderLines; ++lineNumber_) header_.push_back(reader_.ReadLine());
}

bool InstanceTableReader::Next(char decimalSeparator, double maxDuration, TableLine& line) {
  if (sampleFile_) return false;
  while (!reader_.AtEnd()) {
    line.text = reader_.ReadLine();
    line.number = ++lineNumber_;
    line.kind = ReadRowLine(line.text, decimalSeparator, maxDuration, line.row, line.message);
    // A skipped line still advances lineNumber_.
    if (line.kind == RowLine::kSkipped) continue;
    if (countSameFirstFields_) {
      // The count before incrementing: 0 on a field's first line, 2 on its third.
      line.sameFirstFieldBefore = firstFields_[std::string(line.FirstField())]++;
    }
    return true;
  }
  return false;
}

}  // namespace sampling
