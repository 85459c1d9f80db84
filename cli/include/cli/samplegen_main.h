#pragma once

#include <string>
#include <vector>

// samplegen with its arguments (program name left out), as UTF-8 on Windows; returns
// the exit status. Called by the platform's entry point in entry_point.cpp.
int SamplegenMain(const std::vector<std::string>& args);
