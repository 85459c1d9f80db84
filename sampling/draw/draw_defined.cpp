#include "sampling/draw/draw_defined.h"

#include "sampling/numerics/correctly_rounded.h"
#include "sampling/numerics/extended_float.h"

namespace sampling {

float PolarDeviateDefined(float u, float s) {
  const Extended sWide = ExtendedFromFloat(s);
  // -2 ln(s) / s; for s = 0 (u = v = 0) the chain gives NaN, which every test rejects.
  const Extended ratio =
      DivideExtended(MultiplyExtended(ExtendedFromInteger(-2), LogCorrectlyRounded(sWide)), sWide);
  return ExtendedToFloat(MultiplyExtended(SqrtExtended(ratio), ExtendedFromFloat(u)));
}

DrawStep DrawStepDefined(const DrawRow& row, float z, double& value) {
  const Extended exponent =
      AddExtended(ExtendedFromDouble(row.mu),
                  MultiplyExtended(ExtendedFromDouble(row.sigma), ExtendedFromFloat(z)));
  // +infinity past the range, which fails the cap test like NaN does.
  const Extended x = ExpCorrectlyRounded(exponent);
  if (!LessExtended(x, ExtendedFromDouble(kLogNormalCap))) return DrawStep::kRedraw;
  const Extended d = AddExtended(ExtendedFromDouble(row.shift), x);
  if (!LessExtended(d, ExtendedFromDouble(row.maxDuration))) return DrawStep::kRedraw;
  value = ExtendedToDouble(d);
  return DrawStep::kKeep;
}

}  // namespace sampling
