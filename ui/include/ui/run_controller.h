#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sampling/instance_conversion.h"
#include "sampling/save_mode.h"

namespace ui {

// What a run works on, taken when it starts, so browsing during the run changes nothing.
struct RunPlan {
  std::filesystem::path directory;
  std::vector<std::string> names;  // selected file names in list order
  sampling::SaveMode saveMode = sampling::SaveMode::kShared;
  sampling::RunSettings settings;
};

// How a run ended.
struct RunOutcome {
  int filesWritten = 0;  // sample files closed, the one cut short by STOP included
  std::int64_t rowsWritten = 0;
  bool stopped = false;
  bool cutShort = false;  // STOP came inside lastFile, which keeps the rows written so far
  std::string lastFile;   // the file converted last, or the one that failed
  std::string error;      // the text of the error that ended the run; empty when none
  std::string summary;    // one line for the message memo
};

// Converts one instance file; ProcessInstanceFile in the program, wrapped in tests.
using Converter = std::function<sampling::ConversionResult(
    const std::filesystem::path& instanceFolder, const std::string& instanceName,
    const std::filesystem::path& outputFolder, const sampling::RunSettings& settings,
    sampling::RandomStream& stream, sampling::ConversionObserver& observer)>;

// Runs the conversions of one run at a time on a worker thread that it owns, drawing
// from the program's stream, which only that thread touches while a run lasts. Its
// signals are emitted on the thread that owns the controller; the worker reaches it
// only through queued calls and the atomic stop flag.
class RunController : public QObject {
  Q_OBJECT

 public:
  RunController(sampling::RandomStream& stream, Converter convert, QObject* parent = nullptr);
  // Lets a run in progress finish first; an error that ends it then goes to stderr.
  ~RunController() override;

  bool IsRunning() const { return running_; }
  // Starts a run; ignored while one is running.
  void Start(RunPlan plan);
  // Asks the run to stop before its next row or file.
  void RequestStop() { stopRequested_ = true; }

 signals:
  // Message lines of the conversions, several at a time.
  void MessagesArrived(const QStringList& lines);
  // Files done so far, counting only selected files.
  void FileDone(int filesDone);
  void Finished(const ui::RunOutcome& outcome);

 private:
  class Observer;

  // Lines the memo takes in one turn of the event loop.
  static constexpr qsizetype kMessagesPerFlush = 2000;

  void Work(const RunPlan& plan);
  void PostMessage(const std::string& line);
  // Hands at most kMessagesPerFlush pending lines to the window; true when more wait.
  bool FlushSomeMessages();
  void FlushMessages();
  void EndRun(const RunOutcome& outcome);

  sampling::RandomStream& stream_;
  Converter convert_;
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
