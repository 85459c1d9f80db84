#pragma once

// The draw as version 1.0 defined it, in x87 extended arithmetic with the C library's
// expl and logl (x86-64 with an 80-bit long double only): the second opinion that
// draw_check counts today's digits against.
namespace x87 {

float PolarDeviateDefined(float u, float s);
// 0 redraw, 1 keep (value set).
int DrawStep(double mu, double sigma, double shift, double maxDuration, float z, double& value);

}  // namespace x87
