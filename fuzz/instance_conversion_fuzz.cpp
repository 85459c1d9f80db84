// ProcessInstanceFile on arbitrary bytes, with either stream, on one thread or several:
// it never crashes or hangs, writes exactly 12 lines plus one per readable row, reports
// exactly the rows that a model of the format rejects, leaves only the sample file in
// the output folder, and with the type stream writes for each row the line that the
// stream's parts give for its key (first field and count of earlier rows of it).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "sampling/conversion/instance_conversion.h"
#include "sampling/draw/random_stream.h"
#include "sampling/rows/row_feasibility.h"
#include "sampling/text/number_parsing.h"
#include "sampling/text/sample_block_format.h"
#include "sampling/text/text_utils.h"
#include "sampling/type_stream/type_stream.h"
#include "scratch_dir.h"

namespace {

constexpr double kMaxDurations[] = {1000.0, 480.5, 1.0, 0.0, -1.0, 1e300};
// Inputs that would need more draws than this are left out: a row kept with a chance
// just above 1e-6 costs a million draws per sample, and runs add up.
constexpr double kDrawBudget = 4e6;

class RecordingObserver : public sampling::ConversionObserver {
 public:
  explicit RecordingObserver(std::int64_t stopAfter) : stopAfter_(stopAfter) {}
  void Message(const std::string& line) override { messages.push_back(line); }
  void RowDone() override { ++rowsDone; }
  bool StopRequested() override { return stopAfter_ >= 0 && rowsDone >= stopAfter_; }

  std::vector<std::string> messages;
  std::int64_t rowsDone = 0;

 private:
  std::int64_t stopAfter_;
};

// The file's lines as the text runtime reads them: up to the first 0x1A, ended by LF,
// CRs dropped.
std::vector<std::string> ModelLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::string line;
  for (char c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!bytes.empty() && bytes.back() != '\n') lines.push_back(line);
  return lines;
}

bool ParseField(const std::string& field, char separator, double& value) {
  return sampling::TryParseFloatEitherSeparator(field, separator, value);
}

struct Expected {
  bool refused = false;  // a sample file given as an instance
  std::vector<std::string> header;
  std::vector<std::string> messages;
  std::int64_t rows = 0;
  bool stopped = false;
  bool failed = false;  // rows, none of them sampled: nothing committed
  double draws = 0.0;
  std::vector<std::string> typeLines;  // with the type stream: each row's sample line
};

// The type stream's line for a row, from its parts one sample at a time.
std::string TypeLine(const sampling::TypeStreamRow& row, std::uint64_t key,
                     const sampling::RunSettings& settings) {
  std::vector<double> values;
  for (std::int32_t i = 0; i < settings.NumSamples; ++i) {
    values.push_back(sampling::TypeStreamSample(
        row, sampling::TypeStreamWord(settings.TypeSeed, settings.Replication, key,
                                      static_cast<std::uint64_t>(i))));
  }
  std::string text(sampling::SampleBlockRoom(settings.NumSamples), '\0');
  text.resize(static_cast<std::size_t>(
      sampling::WriteSamples(text.data(), values.data(), settings.NumSamples, false) -
      text.data()));
  return text;
}

Expected Model(const std::vector<std::string>& lines, const sampling::RunSettings& settings,
               std::int64_t stopAfter) {
  Expected e;
  if (!lines.empty() && lines[0].ends_with(" (instance filename)") && lines.size() >= 12 &&
      lines[11] == "#SAMPLES") {
    e.refused = true;
    e.messages.push_back(sampling::kSampleFileRefused);
    return e;
  }
  for (std::size_t i = 0; i < 8; ++i) e.header.push_back(i < lines.size() ? lines[i] : "");
  std::int64_t unreadable = 0;
  std::int64_t unsampleable = 0;
  bool tabSeen = false;
  const bool typeStream = settings.Stream == sampling::StreamKind::kType;
  std::map<std::string, std::uint32_t> earlierRows;  // by first field
  for (std::size_t i = 10; i < lines.size(); ++i) {
    if (stopAfter >= 0 && e.rows >= stopAfter) {
      e.stopped = true;
      break;
    }
    const std::string& line = lines[i];
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    if (fields.size() < 4) {
      tabSeen = tabSeen || fields.size() > 1;
      continue;
    }
    const std::uint32_t k = earlierRows[fields[0]]++;
    double mu = 0, sigma = 0, shift = 0;
    const char separator = settings.DecimalSeparator;
    if (!ParseField(fields[1], separator, mu) || !ParseField(fields[2], separator, sigma) ||
        !ParseField(fields[3], separator, shift)) {
      e.messages.push_back("cannot interpret line: " + line);
      ++unreadable;
      continue;
    }
    if (typeStream && settings.NumSamples > 0) {
      sampling::TypeStreamRow row;
      if (sampling::PrepareTypeStreamRow(mu, sigma, shift, settings.MaxDuration, row) !=
          sampling::TypeRowVerdict::kSampleable) {
        e.messages.push_back("cannot sample line: " + line);
        ++unsampleable;
        continue;
      }
      e.typeLines.push_back(TypeLine(row, sampling::TypeKey(fields[0], k), settings));
    } else if (typeStream) {
      e.typeLines.emplace_back();
    } else if (settings.NumSamples > 0) {
      if (!sampling::CanSampleRow(mu, sigma, shift, settings.MaxDuration)) {
        e.messages.push_back("cannot sample line: " + line);
        ++unsampleable;
        continue;
      }
      e.draws += settings.NumSamples / sampling::KeepChance(mu, sigma, shift, settings.MaxDuration);
    }
    ++e.rows;
  }
  if (e.rows == 0 && !e.stopped && unreadable + unsampleable > 0) {
    e.failed = true;
    e.messages.push_back(
        sampling::NoSampleLineReason(unreadable, unsampleable, settings.MaxDuration));
  } else if (e.rows == 0 && !e.stopped) {
    e.messages.push_back(tabSeen ? sampling::kNoFourFields : sampling::kNoRowRead);
  }
  return e;
}

// Splits the sample file at CR LF; a lone CR or LF would make the last part fail.
std::vector<std::string> OutputLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  FUZZ_CHECK(start == text.size());
  return lines;
}

void CheckSampleLine(const std::string& line, const sampling::RunSettings& settings) {
  if (settings.NumSamples <= 0) {
    FUZZ_CHECK(line.empty());
    return;
  }
  std::vector<std::string> values;
  sampling::SplitFields(line, "\t", values);
  FUZZ_CHECK(values.size() == static_cast<std::size_t>(settings.NumSamples));
  for (const std::string& value : values) {
    char* end = nullptr;
    const double parsed = std::strtod(value.c_str(), &end);
    FUZZ_CHECK(!value.empty() && end == value.c_str() + value.size());
    // Below the maximum, give or take the rounding to double and to ten decimals.
    FUZZ_CHECK(parsed <= settings.MaxDuration + std::fabs(settings.MaxDuration) * 0x1p-50 + 1e-10);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchDir scratch;
  if (size < 2) return -1;
  // First byte: samples per row (-1 to 3), stop point, decimal separator; second: maximum,
  // the type stream (0x80) and three threads for any file (0x40).
  sampling::RunSettings settings;
  settings.NumSamples = data[0] % 5 - 1;
  const std::int64_t stopAfter = (data[0] / 5) % 4 - 1;  // -1: never
  settings.DecimalSeparator = (data[0] & 0x80) ? ',' : '.';
  settings.MaxDuration = kMaxDurations[(data[1] & 0x3F) % std::size(kMaxDurations)];
  if (data[1] & 0x80) {
    settings.Stream = sampling::StreamKind::kType;
    settings.TypeSeed = 0xFEDCBA9876543210u;
    settings.Replication = 3;
  }
  if (data[1] & 0x40) {
    settings.Threads = 3;
    settings.DrawAheadSamples = 0;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  const Expected expected = Model(ModelLines(bytes), settings, stopAfter);
  if (expected.draws > kDrawBudget) return -1;

  scratch.Write("instance.txt", bytes);
  const std::filesystem::path out = scratch.path() / "out";
  std::filesystem::remove_all(out);  // what an earlier input left
  sampling::RandomStream stream;
  RecordingObserver observer(stopAfter);
  const sampling::ConversionResult result = sampling::ProcessInstanceFile(
      scratch.path(), "instance.txt", out, settings, stream, observer);

  FUZZ_CHECK(result.refused == expected.refused);
  if (expected.refused) {
    FUZZ_CHECK(observer.messages == expected.messages);
    FUZZ_CHECK(!std::filesystem::exists(out));
    return 0;
  }
  FUZZ_CHECK(result.failed == expected.failed);
  if (expected.failed) {
    // Nothing committed and nothing left behind.
    FUZZ_CHECK(observer.messages == expected.messages);
    FUZZ_CHECK(!std::filesystem::exists(out) || std::filesystem::is_empty(out));
    return 0;
  }
  FUZZ_CHECK(result.samplePath == out / "Samples_instance.txt");
  FUZZ_CHECK(result.rowsWritten == expected.rows && observer.rowsDone == expected.rows);
  FUZZ_CHECK(result.stopped == expected.stopped);
  FUZZ_CHECK(observer.messages == expected.messages);

  std::ifstream file(result.samplePath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::vector<std::string> lines = OutputLines(text);
  FUZZ_CHECK(lines.size() == static_cast<std::size_t>(12 + expected.rows));
  FUZZ_CHECK(lines[0] == "instance.txt (instance filename)");
  FUZZ_CHECK(lines[2] == "In each row, there are " + std::to_string(settings.NumSamples) +
                             " realizations (samples) of that surgery type");
  for (std::size_t i = 0; i < 8; ++i) FUZZ_CHECK(lines[3 + i] == expected.header[i]);
  FUZZ_CHECK(lines[11] == "#SAMPLES");
  for (std::size_t i = 12; i < lines.size(); ++i) CheckSampleLine(lines[i], settings);
  if (settings.Stream == sampling::StreamKind::kType) {
    for (std::size_t i = 12; i < lines.size(); ++i) {
      FUZZ_CHECK(lines[i] == expected.typeLines[i - 12]);
    }
  }

  // Only the sample file: no temporary file stays behind.
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(out)) {
    FUZZ_CHECK(entry.path().filename() == "Samples_instance.txt");
    ++entries;
  }
  FUZZ_CHECK(entries == 1);
  return 0;
}
