#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "sampling/conversion/instance_conversion.h"

namespace cli {

// The header line of samplegen's long CSV.
inline constexpr std::string_view kCsvHeader = "instance,type,line,sample,minutes";

// A field as RFC 4180 writes it: in double quotes, with each quote doubled, when it
// holds a comma, a quote, a CR or an LF, or starts or ends with a space; else as it is.
std::string CsvField(std::string_view text);

// Writes csvPath (through a temporary file, committed at the end) from the sample file
// samplesPath that a conversion of instancePath with these settings wrote: a line per
// sample, "instance,type,line,sample,minutes" with the instance's name instanceName, the
// type's name, its line in the instance, the sample counted from 1 and its text as the
// sample file has it; names in UTF-8, lines ending in CR LF. Throws FileError, or
// std::runtime_error when the two files do not match.
void WriteCsvFromSamples(const std::filesystem::path& instancePath, const std::string& instanceName,
                         const std::filesystem::path& samplesPath,
                         const std::filesystem::path& csvPath,
                         const sampling::RunSettings& settings);

}  // namespace cli
