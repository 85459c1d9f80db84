// Reading tables of observed durations: fields, delimiters, decimal separators,
// columns, grouping and the messages for lines that cannot be used.
#include "sampling/fit/observed_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_files.h"

namespace sampling {
namespace {

// Fields split on the delimiter only outside double quotes. A quoted field loses its outer quotes
// and each doubled quote inside becomes one; a quote inside an unquoted field stays as written. In
// every case here there is one more field than there are delimiters outside quotes, so an empty
// record gives one empty field and a trailing delimiter gives an empty last field.
TEST(SplitDelimitedRecord, Rfc4180Fields) {
  struct Case {
    std::string record;
    char delimiter;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a,b,c", ',', {"a", "b", "c"}},
      {"a,,c,", ',', {"a", "", "c", ""}},
      {"\"x, y\",2", ',', {"x, y", "2"}},
      {"\"say \"\"hi\"\"\",3", ',', {"say \"hi\"", "3"}},
      {"\"two\nlines\";4,5", ';', {"two\nlines", "4,5"}},
      {"a\tb c\t", '\t', {"a", "b c", ""}},
      {"5\" screw,1", ',', {"5\" screw", "1"}},
      {"", ',', {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitDelimitedRecord(c.record, c.delimiter), c.fields) << c.record;
}

// A record ends inside quotes only when a field that opens with a quote is still open at the end.
// In the second case the doubled quote is an escaped one and the final quote closes the field; a
// quote in the middle of an unquoted field opens nothing.
TEST(DelimitedRecords, QuotesAndDelimiters) {
  EXPECT_TRUE(EndsInsideQuotes("a,\"open", ','));
  EXPECT_FALSE(EndsInsideQuotes("a,\"closed\"\"\"", ','));
  EXPECT_FALSE(EndsInsideQuotes("5\" screw,1", ','));
  EXPECT_EQ(DetectDelimiter("type\tduration"), '\t');
  EXPECT_EQ(DetectDelimiter("type;duration"), ';');
  EXPECT_EQ(DetectDelimiter("type,duration"), ',');
  // A semicolon inside a quoted header field does not count, so the comma outside it decides.
  EXPECT_EQ(DetectDelimiter("\"a;b\",duration"), ',');
}

struct ReadResult {
  ObservedTable table;
  std::vector<std::string> messages;
  std::vector<ObservedTableReader::FileOutcome> outcomes;
};

// Writes each text to t1.csv, t2.csv and so on in a fresh folder and reads them all with one
// reader, so later files add to the types of earlier ones; Finish comes only after the last Read.
ReadResult ReadTables(const std::vector<std::string>& texts, ObservedColumns columns = {}) {
  testing::TempDir dir;
  ReadResult result;
  ObservedTableReader reader(std::move(columns),
                             [&](const std::string& m) { result.messages.push_back(m); });
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string name = "t" + std::to_string(i + 1) + ".csv";
    testing::WriteFile(dir.path() / name, texts[i]);
    result.outcomes.push_back(reader.Read(dir.path() / name, name));
  }
  result.table = reader.Finish();
  return result;
}

std::vector<double> Durations(ObservedTable& table, std::size_t type) {
  const auto span = table.Durations(type);
  return {span.begin(), span.end()};
}

// The first file has extra bytes before its header and CR LF line ends, the second has a blank
// line, and none of these yields a message. Within a type, durations keep file order, so A holds
// 20 from t1 before 40 from t2.
TEST(ObservedTableReader, GroupsTypesInOrderOfFirstAppearance) {
  ReadResult r =
      ReadTables({"\xEF\xBB\xBFproc,room,Minutes,x\r\nB,1,10.5,z\r\nA,1,20,z\r\nB,2,30,z\r\n",
                  "proc\tMinutes\nA\t40\n\nC\t50\n"});
  EXPECT_TRUE(r.messages.empty());
  ASSERT_EQ(r.table.names, (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(Durations(r.table, 0), (std::vector<double>{10.5, 30}));
  EXPECT_EQ(Durations(r.table, 1), (std::vector<double>{20, 40}));
  EXPECT_EQ(Durations(r.table, 2), (std::vector<double>{50}));
}

TEST(ObservedTableReader, ColumnsDecimalCommaAndQuotes) {
  ReadResult r = ReadTables({"Eingriff;Saal;Dauer\n\"Hüfte; links\";\"OP 1\";\"61,25\"\n"
                             "Knie;OP 2;45\n\"Knie\";OP 2;\"7\n\"\n"},
                            {.type = {"eingriff", "Saal"}, .duration = "DAUER"});
  // Column names match whatever their case, the two type columns join with " / " in the order
  // given, the comma reads as the decimal separator, and the quoted and unquoted Knie make one
  // type.
  ASSERT_EQ(r.table.names, (std::vector<std::string>{"Hüfte; links / OP 1", "Knie / OP 2"}));
  EXPECT_EQ(Durations(r.table, 0), (std::vector<double>{61.25}));
  // A quoted line end inside the duration: the record spans two lines, the number
  // reads with its trailing space-like break as not a number.
  EXPECT_EQ(Durations(r.table, 1), (std::vector<double>{45}));
  // The message gives the line the record starts on and quotes the raw field with its line break.
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], "t1.csv:4: the duration \"7\n\" is not a number");
}

TEST(ObservedTableReader, BadLinesAndFilesAreNamed) {
  struct Case {
    const char* what;
    std::string text;
    ObservedColumns columns;
    ObservedTableReader::FileOutcome outcome;
    std::vector<std::string> messages;
  };
  using Outcome = ObservedTableReader::FileOutcome;
  const Case cases[] = {
      {"short line and non-number",
       "type,duration\nA,12\nB\nC,abc\nD,1.5.2\n",
       {},
       Outcome::kRead,
       {"t1.csv:3: too few fields (1, 2 needed)", "t1.csv:4: the duration \"abc\" is not a number",
        "t1.csv:5: the duration \"1.5.2\" is not a number"}},
      {"missing column",
       "type,minutes\nA,1\n",
       {.type = {}, .duration = "length"},
       Outcome::kMissingColumn,
       {"t1.csv:1: no column \"length\" (the columns: \"type\", \"minutes\")"}},
      {"one column",
       "duration\n5\n",
       {},
       Outcome::kMissingColumn,
       {"t1.csv:1: column \"duration\" cannot hold both the type and the duration"}},
      {"empty file", "", {}, Outcome::kNoHeader, {"t1.csv:1: empty file, no header line"}},
      {"binary file",
       std::string("\x7f"
                   "ELF\x02\x01\x00\x00\x00",
                   9) +
           "\n\x01\x02",
       {},
       Outcome::kNoHeader,
       {"t1.csv:1: binary data, not a table with a header line"}},
  };
  for (const Case& c : cases) {
    const ReadResult r = ReadTables({c.text}, c.columns);
    EXPECT_EQ(r.outcomes.at(0), c.outcome) << c.what;
    EXPECT_EQ(r.messages, c.messages) << c.what;
  }
}

}  // namespace
}  // namespace sampling
