// draw_floor [--exact | --one] -n N -m MAX FILE: draws exactly what samplegen would draw
// for FILE, with the same row reading, and prints a checksum instead of writing a sample
// file. By default a block at a time (DrawDurations), the path samplegen takes; with
// --one one at a time (RandomSurgeryDurationByTiers); with --exact through the
// definition (RandomSurgeryDurationDefined). SAMPLEGEN_VECTOR_TARGET picks the lanes as
// it does for samplegen; draw_floor --targets prints the targets there are, best first.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/vector_target.h"
#include "oracles/one_at_a_time_draw.h"
#include "sampling/block_draw/block_draw.h"
#include "sampling/draw/draw_defined.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/line_reader.h"
#include "sampling/rows/instance_row.h"
#include "sampling/rows/sample_file_layout.h"
#include "sampling/text/number_parsing.h"
#include "sampling/vectors/lane_targets.h"

namespace {

enum class Path { kBlock, kOne, kExact };

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--targets") == 0) {
    for (const std::string& target : sampling::AvailableLaneTargets()) {
      std::printf("%s\n", target.c_str());
    }
    return 0;
  }
  if (const auto unknown = cli::UseVectorTargetFromEnvironment()) {
    std::fprintf(stderr, "draw_floor: %s\n", unknown->c_str());
    return 2;
  }
  Path path = Path::kBlock;
  if (argc > 1 && std::strcmp(argv[1], "--one") == 0) path = Path::kOne;
  if (argc > 1 && std::strcmp(argv[1], "--exact") == 0) path = Path::kExact;
  if (path != Path::kBlock) {
    --argc;
    ++argv;
  }
  if (argc != 6 || std::strcmp(argv[1], "-n") != 0 || std::strcmp(argv[3], "-m") != 0) {
    std::fputs("usage: draw_floor [--exact | --one] -n N -m MAX FILE | --targets\n", stderr);
    return 2;
  }
  const auto samples = static_cast<std::int32_t>(std::strtol(argv[2], nullptr, 10));
  double maxDuration = 0.0;
  if (!sampling::TryParseFloat(argv[4], '.', maxDuration)) return 2;

  sampling::LineReader instance(argv[5]);
  for (int i = 0; i < sampling::kInstanceHeaderLines; ++i) instance.SkipLine();
  std::string message;
  sampling::InstanceRow row;
  sampling::RandomStream stream;
  std::vector<double> values(sampling::kSampleBlock);
  double checksum = 0.0;
  long drawn = 0;
  while (!instance.AtEnd()) {
    const sampling::RowLine kind =
        sampling::ReadRowLine(instance.ReadLine(), '.', maxDuration, row, message);
    if (sampling::ToConvert(kind, samples) != sampling::RowLine::kRow) continue;
    for (std::int32_t done = 0; done < samples;) {
      const std::int32_t count = std::min(samples - done, sampling::kSampleBlock);
      switch (path) {
        case Path::kBlock:
          sampling::DrawDurations(stream, {row.mu, row.sigma, row.shift, maxDuration}, count,
                                  values.data());
          break;
        case Path::kOne:
          for (std::int32_t i = 0; i < count; ++i) {
            values[i] =
                RandomSurgeryDurationByTiers(stream, row.mu, row.sigma, row.shift, maxDuration);
          }
          break;
        case Path::kExact:
          for (std::int32_t i = 0; i < count; ++i) {
            values[i] = sampling::RandomSurgeryDurationDefined(stream, row.mu, row.sigma, row.shift,
                                                               maxDuration);
          }
          break;
      }
      for (std::int32_t i = 0; i < count; ++i) checksum += values[i];
      done += count;
    }
    drawn += samples;
  }
  std::printf("%ld draws, checksum %.17g\n", drawn, checksum);
  return 0;
}
