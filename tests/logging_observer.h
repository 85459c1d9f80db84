#pragma once

#include <string>
#include <vector>

#include "sampling/conversion/instance_conversion.h"

namespace sampling::testing {

// Records every message, row and stop check in order; asks to stop once stopAfterChecks
// stop checks have been made.
class LoggingObserver : public ConversionObserver {
 public:
  void Message(const std::string& line) override { log.push_back("message " + line); }
  void RowDone() override { log.push_back("row"); }
  bool StopRequested() override {
    log.push_back("stop?");
    return stopAfterChecks >= 0 && ++checks > stopAfterChecks;
  }

  std::vector<std::string> log;
  int checks = 0;
  int stopAfterChecks = -1;
};

}  // namespace sampling::testing
