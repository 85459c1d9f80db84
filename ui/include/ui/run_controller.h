#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "sampling/conversion/run_batch.h"
#include "sampling/draw/random_stream.h"

namespace ui {

// Makes one run at a time, sampling::RunBatch, on a worker thread that it owns, drawing
// from the program's stream, which only that thread touches while a run lasts. Its
// signals are emitted on the thread that owns the controller; the worker reaches it
// only through queued calls and the atomic stop flag.
class RunController : public QObject {
  Q_OBJECT

 public:
  RunController(sampling::RandomStream& stream, sampling::Converter convert,
                QObject* parent = nullptr);
  // Stops a run in progress as STOP does and waits for its end; an error that ends it
  // then goes to stderr.
  ~RunController() override;

  // From Start until Finished has been emitted.
  bool IsRunning() const { return running_; }
  // Starts a run; ignored while one is running.
  void Start(sampling::RunPlan plan);
  // Asks the run to stop before its next block of samples, row or file.
  void RequestStop() { stopRequested_ = true; }

 signals:
  // Message lines of the conversions, several at a time.
  void MessagesArrived(const QStringList& lines);
  // The share of the run's work done, as done of total: the share of the sample
  // values written (a file without values counts one) of all that the run will write,
  // from a quick count of each file's rows at the start; total once all is done.
  void WorkDone(long long done, long long total);
  // The run has ended: how, and the line for the message memo.
  void Finished(const sampling::RunOutcome& outcome, const std::string& summary);

 private:
  class Sink;

  // Lines the memo takes in one turn of the event loop.
  static constexpr qsizetype kMessagesPerFlush = 2000;

  void Work(const sampling::RunPlan& plan);
  // line in UTF-8.
  void PostMessage(const std::string& line);
  void PostWorkDone(long long done, long long total);
  // Hands at most kMessagesPerFlush pending lines to the window; true when more wait.
  bool FlushSomeMessages();
  void FlushMessages();
  void EndRun(const sampling::RunOutcome& outcome, const std::string& summary);

  sampling::RandomStream& stream_;
  sampling::Converter convert_;
  bool running_ = false;
  std::atomic<bool> stopRequested_ = false;
  // Set when the controller goes while a run lasts: its end can no longer be shown.
  std::atomic<bool> closing_ = false;
  std::mutex pendingMutex_;
  QStringList pending_;
  bool flushPosted_ = false;
  // Last member: a run must have ended before the others go.
  std::thread worker_;
};

}  // namespace ui
