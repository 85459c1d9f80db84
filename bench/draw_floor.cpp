// draw_floor [--fast] -n N -m MAX FILE: draws exactly what samplegen would draw for FILE,
// with the same row reading, and prints a checksum instead of writing a sample file.
// By default through the definition, RandomSurgeryDurationExact; with --fast through
// RandomStream::RandomSurgeryDuration, the path samplegen takes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sampling/fast_draw.h"
#include "sampling/line_reader.h"
#include "sampling/number_parsing.h"
#include "sampling/random_stream.h"
#include "sampling/row_feasibility.h"
#include "sampling/text_utils.h"

namespace {

bool ParseField(const std::string& field, double& value) {
  return sampling::TryParseFloatEitherSeparator(field, '.', value);
}

}  // namespace

int main(int argc, char** argv) {
  const bool fast = argc > 1 && std::strcmp(argv[1], "--fast") == 0;
  if (fast) {
    --argc;
    ++argv;
  }
  if (argc != 6 || std::strcmp(argv[1], "-n") != 0 || std::strcmp(argv[3], "-m") != 0) {
    std::fputs("usage: draw_floor [--fast] -n N -m MAX FILE\n", stderr);
    return 2;
  }
  const long samples = std::strtol(argv[2], nullptr, 10);
  double maxDuration = 0.0;
  if (!sampling::TryParseFloat(argv[4], '.', maxDuration)) return 2;

  sampling::LineReader instance(argv[5]);
  for (int i = 0; i < 10; ++i) instance.SkipLine();
  std::vector<std::string> fields;
  sampling::RandomStream stream;
  double checksum = 0.0;
  long drawn = 0;
  while (!instance.AtEnd()) {
    const std::string line = instance.ReadLine();
    fields.clear();
    sampling::SplitFields(line, "\t", fields);
    double mu = 0.0, sigma = 0.0, shift = 0.0;
    if (fields.size() < 4 || !ParseField(fields[1], mu) || !ParseField(fields[2], sigma) ||
        !ParseField(fields[3], shift) || !sampling::CanSampleRow(mu, sigma, shift, maxDuration)) {
      continue;
    }
    for (long i = 0; i < samples; ++i) {
      checksum += fast
                      ? stream.RandomSurgeryDuration(mu, sigma, shift, maxDuration)
                      : sampling::RandomSurgeryDurationExact(stream, mu, sigma, shift, maxDuration);
    }
    drawn += samples;
  }
  std::printf("%ld draws, checksum %.17g\n", drawn, checksum);
  return 0;
}
