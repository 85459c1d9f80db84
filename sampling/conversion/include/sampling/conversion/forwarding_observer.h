#pragma once

#include <cstdint>
#include <string>

#include "sampling/conversion/instance_conversion.h"

namespace sampling {

// Passes every call of a conversion on to another observer: the base of the observers
// that change only a few of them.
class ForwardingObserver : public ConversionObserver {
 public:
  explicit ForwardingObserver(ConversionObserver& observer) : observer_(observer) {}

  void Message(const std::string& line) override { observer_.Message(line); }
  void RowNotDrawn(const RowNotice& notice) override { observer_.RowNotDrawn(notice); }
  void RowDone() override { observer_.RowDone(); }
  void SamplesWritten(std::int64_t count) override { observer_.SamplesWritten(count); }
  void StreamCameRound() override { observer_.StreamCameRound(); }
  void UniformsDrawn(std::uint64_t count) override { observer_.UniformsDrawn(count); }
  bool StopRequested() override { return observer_.StopRequested(); }
  bool InterruptRequested() override { return observer_.InterruptRequested(); }
  void BeforeCommit() override { observer_.BeforeCommit(); }
  CommitBatch* CommitLater() override { return observer_.CommitLater(); }

 private:
  ConversionObserver& observer_;
};

}  // namespace sampling
