#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// samplegen --describe: for each instance file, each readable row's parameters and
// the figures of the durations it keeps under maxDuration, drawing nothing and
// writing no file; rows are read with the user's decimalSeparator or the other of "."
// and ",". aligned: a table per file for people; otherwise one tab-separated
// table with a header line and a file column, for R and spreadsheets. Row messages go
// to err as "FILE: message", file errors as "samplegen: error". Returns the exit
// status: 0, or 1 when a file could not be read or out could not be written.
int DescribeFiles(const std::vector<std::string>& files, double maxDuration, char decimalSeparator,
                  bool aligned, std::FILE* out, std::FILE* err);

}  // namespace cli
