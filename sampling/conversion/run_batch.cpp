#include "sampling/conversion/run_batch.h"

#include <chrono>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sampling/conversion/forwarding_observer.h"
#include "sampling/files/commit_thread.h"
#include "sampling/files/file_names.h"
#include "sampling/files/platform_file.h"
#include "sampling/files/temporary_name.h"
#include "sampling/platform/native_path.h"
#include "sampling/rows/sample_file_layout.h"

namespace sampling {
namespace {

// The files of a run that are converted, waiting for their batch's commit before the
// observer is told they are done, in the order of the files. A batch that is due is
// committed on a thread of its own while the next files are converted. The batch after
// it grows meanwhile, up to twice the limits, and is committed once it is done: the
// files are committed in order, and a slow disk gets larger batches, which share its
// waits.
class FinishedFiles {
 public:
  FinishedFiles(const RunPlan& plan, RunObserver& observer, RunOutcome& outcome)
      : plan_(plan),
        observer_(observer),
        outcome_(outcome),
        batch_(std::make_unique<CommitBatch>(plan.commits)) {}

  // Where a conversion leaves its finished file; none when each is committed at once.
  CommitBatch* Batch() { return plan_.commits.files > 1 ? batch_.get() : nullptr; }

  // plan.names[index] converted, its file in the batch (waiting) or not, leaving the run's
  // stream at state with uniforms drawn since the stream started.
  void Add(std::size_t index, ConversionResult result, bool waiting, std::uint32_t state,
           std::uint64_t uniforms) {
    finished_.push_back(
        Finished{index, std::move(result), waiting ? filling_ : 0, state, uniforms});
    if (!waiting) TellCommitted();
  }

  // Takes the batch committed meanwhile, and starts the batch waiting when its limits say
  // so. False when a file failed: the run ends.
  bool CommitIfDue() {
    TakeIfCommitted();
    if (!failed_ && (!committing_.Busy() || batch_->Overfull()) &&
        batch_->Due(std::chrono::steady_clock::now()))
      StartCommit();
    return !failed_;
  }
  // Commits before instance is read, if it may be a file of a batch.
  bool CommitBeforeReading(const std::filesystem::path& instance) {
    if (batch_->MayHold(instance)) {
      CommitHere();
    } else if (committing_.Busy() && committing_.MayHold(instance)) {
      TakeCommitted();
    }
    return !failed_;
  }
  // The same as CommitIfDue while a conversion runs, asked before its rows: now and then.
  bool CommitIfDueWhileConverting() {
    if (failed_ || ++asked_ % 32 != 0) return !failed_;
    if (committing_.Busy() || !batch_->Empty()) return CommitIfDue();
    return true;
  }

  // Commits every file finished, the batch under way first, and tells the observer of
  // every file up to the first that failed.
  void Commit() {
    // The last files' syncs here, while the batch before them is committed.
    if (!failed_ && committing_.Busy() && !batch_->Empty()) batch_->SyncAhead();
    if (!failed_) CommitHere();
    TakeCommitted();
    if (!failed_) TellCommitted();
  }

  bool Failed() const { return failed_; }
  // Where the file that failed left the stream.
  std::uint32_t StateAtFailure() const { return state_; }
  std::uint64_t UniformsAtFailure() const { return uniforms_; }

 private:
  struct Finished {
    std::size_t index;
    ConversionResult result;
    std::size_t batch;  // the number of the batch it waits in; 0: committed at once
    std::uint32_t state;
    std::uint64_t uniforms;
  };

  // Hands the batch waiting to the committing thread, once the one before is committed.
  void StartCommit() {
    if (batch_->Empty()) return;
    TakeCommitted();
    if (failed_) return;
    committing_.Start(std::exchange(batch_, std::make_unique<CommitBatch>(plan_.commits)));
    ++filling_;
  }

  void TakeIfCommitted() {
    if (committing_.Busy() && committing_.Ended()) TakeCommitted();
  }

  // Commits the batch waiting on this thread, after the one under way: for a run that
  // has to wait for it anyway, which a thread would only keep waiting longer.
  void CommitHere() {
    TakeCommitted();
    if (failed_ || batch_->Empty()) return;
    const std::unique_ptr<CommitBatch> batch =
        std::exchange(batch_, std::make_unique<CommitBatch>(plan_.commits));
    const CommitBatch::Outcome outcome = batch->CommitAll();
    TellBatch(filling_++, outcome);
  }

  // Waits for the batch under way, if any, and tells of its files. Its files that were
  // not committed go last, after those of the batch waiting.
  void TakeCommitted() {
    if (!committing_.Busy()) return;
    const CommitThread::Result committed = committing_.Wait();
    TellBatch(filling_ - 1, committed.outcome);
  }

  // Tells of the files of batch number, committed with outcome, and of those before
  // them. When one failed, the files after it are discarded, the last first.
  void TellBatch(std::size_t number, const CommitBatch::Outcome& outcome) {
    std::size_t inPlace = 0;
    while (!finished_.empty() && finished_.front().batch <= number) {
      Finished file = std::move(finished_.front());
      finished_.pop_front();
      if (file.batch == number) {
        if (outcome.error && inPlace == outcome.committed) {
          Fail(file, outcome.error);
          break;
        }
        ++inPlace;
      }
      Tell(file);
    }
    if (failed_) {
      finished_.clear();
      batch_->Discard();
    }
    told_ = number;
  }

  // Tells of the files at the front that wait for no commit.
  void TellCommitted() {
    while (!failed_ && !finished_.empty() && finished_.front().batch <= told_) {
      Finished file = std::move(finished_.front());
      finished_.pop_front();
      Tell(file);
    }
  }

  void Tell(const Finished& file) {
    Count(file.result);
    observer_.FileDone(file.index, file.result);
  }

  void Count(const ConversionResult& result) {
    if (!result.refused && !result.failed) ++outcome_.filesWritten;
    if (result.rowsWritten == 0 && !result.stopped) ++outcome_.filesWithoutRows;
    if (result.rowsWritten == 0 && !result.refused && !result.failed) ++outcome_.emptyFilesWritten;
    outcome_.rowsWritten += result.rowsWritten;
  }

  void Fail(const Finished& file, const std::exception_ptr& error) {
    failed_ = true;
    state_ = file.state;
    uniforms_ = file.uniforms;
    outcome_.lastFile = plan_.names[file.index];
    outcome_.lastIndex = file.index;
    outcome_.failure = error;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
      outcome_.error = thrown.what();
    } catch (...) {
      outcome_.error = "unknown error";
    }
  }

  const RunPlan& plan_;
  RunObserver& observer_;
  RunOutcome& outcome_;
  // Before the batch, so that on the way out the later files go first.
  CommitThread committing_;
  std::unique_ptr<CommitBatch> batch_;
  std::size_t filling_ = 1;  // the number of batch_; the one committing has the one before
  std::size_t told_ = 0;     // the last batch whose files were told done
  std::deque<Finished> finished_;
  unsigned asked_ = 0;
  bool failed_ = false;
  std::uint32_t state_ = 0;
  std::uint64_t uniforms_ = 0;
};

// What a conversion tells, passed on to the run's observer, with the uniforms counted.
// Its finished file goes to the run's batch; a batch that is due is committed between
// the conversion's rows, and a commit that fails ends the conversion there.
class CountingObserver final : public ForwardingObserver {
 public:
  CountingObserver(RunObserver& observer, StreamUse& use, FinishedFiles& finished)
      : ForwardingObserver(observer), use_(use), finished_(finished) {}

  bool InterruptRequested() override {
    return ForwardingObserver::InterruptRequested() || !finished_.CommitIfDueWhileConverting();
  }
  void UniformsDrawn(std::uint64_t count) override {
    ForwardingObserver::UniformsDrawn(count);
    use_.uniforms += count;
    if (use_.uniforms >= kStreamRound && !use_.toldCameRound) {
      use_.toldCameRound = true;
      ForwardingObserver::StreamCameRound();
    }
  }
  CommitBatch* CommitLater() override {
    CommitBatch* batch = finished_.Batch();
    handedOver_ = batch != nullptr;
    return batch;
  }

  // Whether the conversion since StartFile left its file in the batch.
  void StartFile() { handedOver_ = false; }
  bool HandedOver() const { return handedOver_; }

 private:
  StreamUse& use_;
  FinishedFiles& finished_;
  bool handedOver_ = false;
};

}  // namespace

RunOutcome RunBatch(const RunPlan& plan, RandomStream& stream, RunObserver& observer,
                    const Converter& convert) {
  StreamUse use;
  return RunBatch(plan, stream, use, observer, convert);
}

RunOutcome RunBatch(const RunPlan& plan, RandomStream& stream, StreamUse& use,
                    RunObserver& observer, const Converter& convert) {
  RunOutcome outcome;
  outcome.streamStart = stream.State();
  FinishedFiles finished(plan, observer, outcome);
  CountingObserver counting(observer, use, finished);
  // Our temporary files in each output folder, listed once a run.
  std::map<std::filesystem::path, std::vector<std::filesystem::path>> temporaries;
  for (std::size_t i = 0; i < plan.names.size(); ++i) {
    if (observer.InterruptRequested()) {
      outcome.interrupted = true;
      outcome.lastFile = plan.names[i];
      outcome.lastIndex = i;
      break;
    }
    if (observer.StopRequested()) {
      outcome.stopped = true;
      break;
    }
    if (!finished.CommitIfDue()) break;
    const std::string& name = plan.names[i];
    outcome.lastFile = name;
    outcome.lastIndex = i;
    observer.FileStarted(i, name);
    ConversionResult result;
    try {
      // A name with a folder part keeps it, so that messages show the paths as given. One
      // that would leave plan.directory (a drive in it) is refused.
      const std::filesystem::path given = PathFromText(name);
      BelowFolder(plan.directory, given);
      const std::filesystem::path folder =
          given.has_parent_path() ? plan.directory / given.parent_path() : plan.directory;
      if (!finished.CommitBeforeReading(folder / given.filename())) break;
      const std::string bareName = PathText(given.filename());
      const std::filesystem::path outputFolder = OutputFolderFor(
          plan.saveMode, plan.outputDirectory.empty() ? folder : plan.outputDirectory, bareName);
      auto [listed, first] = temporaries.try_emplace(outputFolder);
      if (first) listed->second = TemporaryFilesIn(outputFolder);
      // Named, not deleted: one whose writer has ended may still be wanted. One that a
      // running writer holds (another run on the same file) is not named.
      for (const std::filesystem::path& stale :
           TemporariesBeside(SampleFilePath(outputFolder, bareName), listed->second)) {
        if (IsAbandonedTemporary(stale))
          observer.Message(std::string(kStaleTemporary) + PathText(stale));
      }
      counting.StartFile();
      result = convert(folder, bareName, outputFolder, plan.settings, stream, counting);
    } catch (const ConversionInterrupted&) {
      // Or a commit between its rows failed, which the outcome already tells.
      outcome.interrupted = !finished.Failed();
      break;
    } catch (const std::exception& error) {
      // Not only file errors: a run on a worker thread must not let anything escape.
      outcome.error = error.what();
      outcome.failure = std::current_exception();
      break;
    }
    outcome.stopped = outcome.cutShort = result.stopped;
    finished.Add(i, std::move(result), counting.HandedOver(), stream.State(), use.uniforms);
    if (outcome.stopped) break;
  }
  // However the run ends, the files finished before are committed first.
  try {
    finished.Commit();
  } catch (const std::exception& error) {  // thrown by the observer
    if (outcome.error.empty()) {
      outcome.error = error.what();
      outcome.failure = std::current_exception();
    }
  }
  if (finished.Failed()) {
    // As if the run had ended in the file that failed.
    stream = RandomStream(finished.StateAtFailure());
    use.uniforms = finished.UniformsAtFailure();
    outcome.stopped = outcome.cutShort = outcome.interrupted = false;
  }
  return outcome;
}

}  // namespace sampling
