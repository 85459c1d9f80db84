// The block text one value at a time: for builds without Highway.
#include "sampling/text/sample_block_format.h"

namespace sampling {

char* WriteSamples(char* out, const double* values, std::int32_t count, bool tabFirst) {
  return WriteSamplesOneByOne(out, values, count, tabFirst);
}

}  // namespace sampling
