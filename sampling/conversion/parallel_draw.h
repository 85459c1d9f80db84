#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "carved_memory.h"
#include "line_events.h"
#include "sampling/block_draw/keep_threshold.h"
#include "sampling/draw/random_stream.h"
#include "sampling/files/line_reader.h"
#include "sampling/platform/table_memory.h"

namespace sampling {

// Reads the remaining lines of an instance and draws their samples on threads of its
// own, a bounded number of batches ahead of the caller, who takes them in order, with
// the values and stream states that drawing the rows one after the other gives:
// - the accepted polar tries, and their deviates, depend on the stream alone: the
//   workers make them a chunk of tries at a time (each chunk from its own jump ahead);
// - the workers read the lines a batch at a time (one worker at a time), and parse,
//   decide and bound them (KeepThreshold); the reading thread then hands the deviates
//   to the rows in order, deciding each by the row's bounds (the draw step only between
//   them), and so knows where the stream stands after every block;
// - the workers then turn the kept deviates of a batch into its values and text.
// Destroying it (also on an exception) stops the threads and waits for them.
class ParallelDraw {
 public:
  // The instance's next line is line firstLineNumber; `workers` threads draw.
  ParallelDraw(LineReader& instance, std::int32_t numSamples, double maxDuration,
               char decimalSeparator, RandomStream start, std::int64_t firstLineNumber,
               std::int32_t workers);
  ~ParallelDraw();
  ParallelDraw(const ParallelDraw&) = delete;
  ParallelDraw& operator=(const ParallelDraw&) = delete;

  // The batch after those taken, waiting for it; valid until Release lets it go, so
  // that the caller can hold a few whose text is still to be written. Its last event is
  // the last of all when it is kEnd or an error.
  const EventBatch& Next();
  // Lets go of the count batches taken longest ago.
  void Release(std::int64_t count);

  // Batches the caller may hold at once beyond the one it works on.
  static constexpr std::int64_t kMostHeld = 4;

  // Tries per chunk of deviates.
  static constexpr std::int32_t kChunkTries = 1 << 15;

 private:
  enum class SlotState { kFree, kFilling, kPending, kComputing, kReady };

  // Lines read ahead, parsed by a worker: what the reading thread reads of every row
  // together, the rest apart.
  struct ParsedRow {
    RowLine kind = RowLine::kSkipped;
    KeepThreshold threshold;
    double mu = 0.0;
    double sigma = 0.0;
    double shift = 0.0;
  };
  struct ParsedLine {
    InstanceRow row;
    std::string message;
  };
  struct LineBatch {
    static constexpr std::size_t kLines = 1024;
    // Where a batch's arrays lie, kept by the maker while the batch lives.
    struct Room {
      std::size_t* ends = nullptr;
      void* rows = nullptr;
      void* parsed = nullptr;
    };
    static Room LayOut(CarvedMemory& memory) {
      Room room;
      room.ends = memory.Take<std::size_t>(kLines);
      room.rows = memory.Room<ParsedRow>(kLines);
      room.parsed = memory.Room<ParsedLine>(kLines);
      return room;
    }
    explicit LineBatch(const Room& room)
        : ends(room.ends), rows(room.rows, kLines), parsed(room.parsed, kLines) {}
    std::string_view Line(std::size_t i) const {
      const std::size_t begin = i == 0 ? 0 : ends[i - 1];
      return std::string_view(text).substr(begin, ends[i] - begin);
    }
    std::string text;   // the lines one after another
    std::size_t* ends;  // where each line ends in text
    ArrayInPlace<ParsedRow> rows;
    ArrayInPlace<ParsedLine> parsed;
    std::size_t size = 0;
    std::int64_t firstLineNumber = 0;
    // After the lines: kBlock when more follow, else kEnd or the error's kind.
    LineEvent::Kind after = LineEvent::Kind::kBlock;
    std::exception_ptr error;
    SlotState state = SlotState::kFree;
  };

  // The accepted tries of a chunk; the arrays are left uncleared: only the first size
  // elements are read.
  struct Chunk {
    float* z = nullptr;                   // in floatRoom_
    std::uint32_t* stateAfter = nullptr;  // in stateRoom_
    std::int32_t size = 0;
    bool made = false;
    std::exception_ptr error;
  };

  // A worker's room for a batch's deviates and the numbers of their rows, and for
  // what ParseLines holds of a line batch between its passes: carved out of memory.
  struct ValueRoom {
    static constexpr std::size_t kValues = EventBatch::kValues;
    static_assert(kValues >= 2 * LineBatch::kLines);  // two checks a line
    explicit ValueRoom(CarvedMemory& memory)
        : z(memory.Take<float>(kValues)),
          mu(memory.Take<double>(kValues)),
          sigma(memory.Take<double>(kValues)),
          shift(memory.Take<double>(kValues)),
          candidates(memory.Take<double>(2 * LineBatch::kLines)),
          undecided(memory.Take<std::int32_t>(kValues)),
          sampleable(memory.Take<bool>(LineBatch::kLines)),
          checkAt(memory.Take<std::int32_t>(LineBatch::kLines)) {}
    float* z;
    double* mu;
    double* sigma;
    double* shift;
    double* candidates;
    std::int32_t* undecided;
    bool* sampleable;
    std::int32_t* checkAt;
    std::unique_ptr<KeepThresholdEstimate[]> estimates{
        new KeepThresholdEstimate[LineBatch::kLines]};
  };

  // Where a batch's values and text lie in memory, from where it stands on.
  struct BatchRoom {
    void* events = nullptr;
    double* values = nullptr;
    char* text = nullptr;
  };
  static BatchRoom LayOutBatch(CarvedMemory& front, CarvedMemory& text);

  // Cancels and joins every thread started.
  void Stop();

  // The reading thread.
  void Run();
  void Produce();
  // The oldest line batch once parsed; nullptr once cancelled.
  LineBatch* ParsedLines();
  LineEvent* NextEvent(std::int32_t values);
  EventBatch* BeginPush();
  void EndPush(bool last = false);
  void EndWithError(LineEvent::Kind kind);
  // The next count deviates the row keeps, from the cursor on, into values, and the
  // stream's state after the last of them into state_; false once cancelled.
  bool Assign(const DrawRow& row, const KeepThreshold& threshold, std::int32_t count,
              double* values);
  // The chunk the cursor stands in, waiting for it to be made; false once cancelled.
  bool CurrentChunk();

  // The workers.
  void Work(std::size_t worker);
  // u and s: room for the polar pairs.
  void MakeChunk(std::int64_t index, Chunk& chunk, float* u, float* s) const;
  void ComputeValues(EventBatch& batch, ValueRoom& room) const;
  void ParseLines(LineBatch& lines, ValueRoom& room) const;
  // With the lock held, which it lets go of while it works.
  void ReadAndParse(std::unique_lock<std::mutex>& lock, ValueRoom& room);
  // The next lines of the instance into batch, as many as it holds.
  void ReadLines(LineBatch& batch);

  LineReader& instance_;
  const std::int32_t numSamples_;
  const double maxDuration_;
  const char decimalSeparator_;
  const RandomStream start_;
  std::int64_t lineNumber_;
  EventBatch* filling_ = nullptr;

  // The reading thread's cursor in the deviates.
  std::int64_t chunkIndex_ = 0;
  std::int32_t position_ = 0;
  Chunk* chunk_ = nullptr;
  std::uint32_t state_;  // after the last deviate taken

  // The chunks' arrays, each worker's pairs and ValueRoom, and every batch's events,
  // values and text, in one block: huge pages where the system has them, as a fresh
  // small page costs a fault on its first touch, which costs more than filling it.
  // Before the batches, which end their events in it.
  TableMemory memory_;
  // Where the batches lie in memory_: every batch's events and values (batchBytes_ a
  // batch), then every batch's text (textBytes_ a batch).
  std::size_t batchesAt_ = 0;
  std::size_t batchBytes_ = 0;
  std::size_t textBytes_ = 0;
  // Batches are made when first filled, by the reading thread, so that starting costs
  // the caller little.
  std::vector<std::unique_ptr<EventBatch>> slots_;
  std::vector<SlotState> slotStates_;
  std::int64_t fillingIndex_ = 0;                      // of the batch being filled
  bool finished_ = false;                              // the last batch has been filled
  std::vector<std::unique_ptr<LineBatch>> lineSlots_;  // made when first read into
  std::vector<LineBatch::Room> lineRooms_;             // where each slot's lies
  std::int64_t linesBegun_ = 0;                        // line batches read
  std::int64_t linesTaken_ = 0;                        // line batches done with
  // The lines are read by one worker at a time, the one that set lineReading_.
  bool lineReading_ = false;
  bool readingDone_ = false;        // the last line batch has been read
  std::exception_ptr readFailure_;  // no batch could be made to read into
  std::vector<Chunk> chunks_;
  std::vector<float*> pairs_;         // each worker's room for u, then s
  std::vector<ValueRoom> valueRoom_;  // each worker's
  std::mutex mutex_;
  std::condition_variable work_;     // workers wait here
  std::condition_variable reader_;   // the reading thread waits for slots, chunks, lines
  std::condition_variable taker_;    // the caller waits for batches
  std::int64_t begun_ = 0;           // batches begun by the reading thread
  std::int64_t taken_ = 0;           // batches the caller has let go of
  std::int64_t next_ = 0;            // batches the caller has taken
  std::int64_t nextChunk_ = 0;       // next chunk for a worker to make
  std::int64_t chunksReleased_ = 0;  // chunks the reading thread is done with
  bool cancelled_ = false;
  // What ended the reading thread when no batch could be made to tell it in.
  std::exception_ptr unreported_;
  // Who waits, so that a side wakes another only when it has to. The reading thread,
  // once the ring is full, is woken when half of it is free: one wake for many batches.
  bool takerWaiting_ = false;
  bool readerWaiting_ = false;  // for a chunk or a line batch
  bool readerWaitingForSlot_ = false;
  bool SlotsHalfFree() const {
    return begun_ - taken_ <= static_cast<std::int64_t>(slots_.size() / 2);
  }
  std::int32_t idleWorkers_ = 0;
  std::thread readerThread_;
  std::vector<std::thread> workers_;
};

}  // namespace sampling
