#pragma once

#include <cstdint>

#include "sampling/draw/draw_defined.h"
#include "sampling/draw/random_stream.h"

namespace sampling {

// DrawDurations works through a row this many deviates at a time.
inline constexpr std::int32_t kDrawBlock = 256;

// The conversions draw, hand over and write a row's samples this many at a time: a few
// draw blocks, so that the drawing and the writing thread meet seldom. One and two
// threads use the same blocks, so a failed write leaves the stream at the same place.
inline constexpr std::int32_t kSampleBlock = 4 * kDrawBlock;

// count durations of a row into values, exactly as drawing them one at a time would
// (a normal deviate from the polar pairs until one is accepted, each failed test a
// fresh deviate), leaving the stream where that would. The deviates are made ahead: the polar pairs
// first (each takes two uniforms, so their sequence is fixed by the stream alone), then every
// deviate's draw step on its own, then the steps accepted in order; the stream is set back to just
// after the deviate that gave the last value. Never returns for a row that cannot be sampled.
void DrawDurations(RandomStream& stream, const DrawRow& row, std::int32_t count, double* values);

}  // namespace sampling
