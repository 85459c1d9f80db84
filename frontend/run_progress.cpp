#include "frontend/run_progress.h"

#include <algorithm>
#include <exception>

#include "frontend/memo_text.h"
#include "frontend/window_texts.h"
#include "sampling/files/file_names.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/row_count.h"

namespace frontend {

RunProgress::RunProgress(const sampling::RunPlan& plan, ProgressSink& sink) : sink_(sink) {
  const long long perRow = std::max<std::int32_t>(plan.settings.NumSamples, 0);
  for (const std::string& name : plan.names) {
    long long rows = 0;
    // A file that cannot be read counts one: the run reports its error.
    if (!sink_.StopRequested()) {
      try {
        rows = sampling::CountRowLines(
            sampling::BelowFolder(plan.directory, sampling::PathFromText(name)));
      } catch (const std::exception&) {
      }
    }
    work_.push_back(std::max(1LL, rows * perRow));
    total_ += work_.back();
  }
}

void RunProgress::FileStarted(std::size_t index, const std::string& name) {
  file_ = name;
  named_ = false;
  index_ = index;
  inFile_ = 0;
  for (; next_ < index; ++next_) before_ += work_[next_];
}

void RunProgress::Message(const std::string& line) {
  if (!named_) sink_.Line(MemoText(file_ + ":"));
  named_ = true;
  sink_.Line(MemoText(line));
}

void RunProgress::SamplesWritten(std::int64_t count) {
  inFile_ += count;
  // The file's last value is counted when it is done.
  Post(before_ + std::min(inFile_, work_[index_] - 1));
}

void RunProgress::StreamCameRound() {
  if (cameRound_) return;
  cameRound_ = true;
  sink_.Line(std::string(kStreamCameRound));
}

void RunProgress::FileDone(std::size_t index, const sampling::ConversionResult&) {
  done_ += work_[index];
  Post(done_);
}

// In double: the counts of a huge run would overflow times kWorkSteps; only the last
// value done gives kWorkSteps.
void RunProgress::Post(long long done) {
  done = std::max(done, reached_);
  reached_ = done;
  auto step = static_cast<long long>(static_cast<double>(done) / static_cast<double>(total_) *
                                     static_cast<double>(kWorkSteps));
  if (done < total_) step = std::min(step, kWorkSteps - 1);
  if (step == posted_) return;
  posted_ = step;
  sink_.Work(step);
}

}  // namespace frontend
