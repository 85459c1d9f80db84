// No include guard, on purpose: the error-free sums and products as templates over the
// value type, written once and included into each namespace that takes them:
// double_kernels.h into `sampling` (plain doubles), double_kernels-inl.h into each vector
// target's namespace (lanes, compiled for that target). Only +, - and * are used, so
// every lane repeats the plain operations in the same order. The includer defines
// SAMPLING_FORM_INLINE, and TwoParts is in scope.

// a + b exactly as hi + lo (Knuth).
template <class V>
SAMPLING_FORM_INLINE TwoParts<V> TwoSum(V a, std::type_identity_t<V> b) {
  const V s = a + b;
  const V bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a + b exactly when |a| >= |b| (Dekker).
template <class V>
SAMPLING_FORM_INLINE TwoParts<V> FastTwoSum(V a, std::type_identity_t<V> b) {
  const V s = a + b;
  return {s, b - (s - a)};
}

// The high 26 bits of a by Veltkamp's split (splitter 2^27 + 1); a less them is exact
// and fits in 26 bits and a sign.
template <class V>
SAMPLING_FORM_INLINE V VeltkampHighBy(V a, std::type_identity_t<V> splitter) {
  const V c = splitter * a;
  return c - (c - a);
}

// a * b exactly as hi + lo by Veltkamp's split.
template <class V>
SAMPLING_FORM_INLINE TwoParts<V> TwoProductBySplit(V a, std::type_identity_t<V> b,
                                                   std::type_identity_t<V> splitter) {
  const V aHigh = VeltkampHighBy(a, splitter);
  const V aLow = a - aHigh;
  const V bHigh = VeltkampHighBy(b, splitter);
  const V bLow = b - bHigh;
  const V p = a * b;
  return {p, ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow};
}
