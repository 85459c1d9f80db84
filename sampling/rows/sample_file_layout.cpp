/*
 * Builds the introduction lines that open a sample file and the path of an instance's sample file
 * inside the output folder.
 */
#include "sampling/rows/sample_file_layout.h"

#include "sampling/platform/native_path.h"

namespace sampling {

std::array<std::string, kIntroductionLines> SampleFileIntroduction(const std::string& instanceName,
                                                                   std::int32_t numSamples) {
  // The first line ends with kInstanceNameSuffix, the ending that IsSampleFile tests on a file's
  // first line.
  return {instanceName + std::string(kInstanceNameSuffix),
          "Every row in the table below corresponds to a surgery type in the instance.",
          "In each row, there are " + std::to_string(numSamples) +
              " realizations (samples) of that surgery type"};
}

std::filesystem::path SampleFilePath(const std::filesystem::path& outputFolder,
                                     const std::string& instanceName) {
  // The prefix and name are joined as text before conversion, so the prefix is part of the file
  // name and not a folder.
  return outputFolder / PathFromText(std::string(kSampleFilePrefix) + instanceName);
}

}  // namespace sampling
