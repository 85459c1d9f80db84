// samplegen's command line: the option reader, the options and their texts, the seed.
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <array>

#include "cli/csv_output.h"
#include "cli/option_parser.h"
#include "cli/output_names.h"
#include "cli/progress_text.h"

namespace cli {
namespace {

using Args = std::vector<std::string>;

// Renders what the reader found as "id:value" and "id" items, then the operands.
std::string Show(const ParsedArguments& parsed) {
  // Each option is shown as its spelling, then "=value" when the reader stored a value, then a
  // space. An empty value still prints "=", so "--samples=" shows as "--samples= " while a bare
  // "-n" shows as "-n ".
  std::string text;
  for (const ParsedOption& option : parsed.options) {
    text += option.spelling;
    if (option.value) text += "=" + *option.value;
    text += " ";
  }
  // The bar is always written, even with no options or operands. Each operand follows it after a
  // space, so nothing at all reads "|" and two operands read "| a b".
  text += "|";
  for (const std::string& operand : parsed.operands) text += " " + operand;
  return text;
}

// Each definition gives an id, a short letter, a long name and whether the option takes a value.
// 'v' has no long name, so "--v" is unknown. seed has the letter '\0', so it can only be reached
// as "--seed". Unique prefixes such as "--sam" are not accepted.
TEST(OptionParserTest, PosixForms) {
  const std::array<OptionDefinition, 4> definitions = {{
      {0, 'q', "quiet", false},
      {1, 'n', "samples", true},
      {2, 'v', "", false},
      {3, '\0', "seed", true},
  }};
  // On an error, shown holds what was read before the fault. For example, "a -qx b" keeps -q and
  // the operand a but not b, so reading stops at the unknown letter. An empty error means the
  // arguments were all accepted.
  struct Case {
    Args args;
    std::string shown;
    std::string error;
  } cases[] = {
      {{"a", "b"}, "| a b", ""},
      {{"-q", "a"}, "-q | a", ""},
      {{"-n", "5", "a"}, "-n=5 | a", ""},
      {{"-n5", "a"}, "-n=5 | a", ""},
      {{"-qn", "25", "a"}, "-q -n=25 | a", ""},
      {{"-qn25"}, "-q -n=25 |", ""},
      {{"-qv"}, "-q -v |", ""},
      {{"-nq"}, "-n=q |", ""},  // the rest of the argument is the value
      {{"--samples", "5"}, "--samples=5 |", ""},
      {{"--samples=5"}, "--samples=5 |", ""},
      {{"--samples="}, "--samples= |", ""},
      {{"--seed", "0x10"}, "--seed=0x10 |", ""},
      {{"-n"}, "-n |", ""},  // the value is missing
      {{"--samples"}, "--samples |", ""},
      {{"-n", "-q"}, "-n=-q |", ""},  // an option's value may start with "-"
      {{"a", "-q", "b"}, "-q | a b", ""},
      {{"--", "-q", "--x"}, "| -q --x", ""},
      {{"-q", "--", "--"}, "-q | --", ""},
      {{"-", ""}, "| - ", ""},
      {{"-x", "a"}, "|", "unknown option \"-x\""},
      {{"a", "-qx", "b"}, "-q | a", "unknown option \"-x\""},
      {{"--frobnicate"}, "|", "unknown option \"--frobnicate\""},
      {{"--sam", "5"}, "|", "unknown option \"--sam\""},
      {{"--quiet=1"}, "|", "option \"--quiet\" takes no value"},
      {{"--v"}, "|", "unknown option \"--v\""},
  };
  // The arguments are joined in brackets so an empty one stays visible in the trace: {"-", ""}
  // traces as "[-][]".
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "]";
    SCOPED_TRACE(joined);
    const ParsedArguments parsed = ParseArguments(c.args, definitions);
    EXPECT_EQ(Show(parsed), c.shown);
    EXPECT_EQ(parsed.error, c.error);
  }
}

// TryParseSeed takes decimal, or hexadecimal after 0x or 0X, with any leading zeros, up to
// 4294967295. It refuses signs, spaces, fractions, exponents, stray letters, an empty text and a
// bare "0x". 2^32 is refused in both bases.
TEST(SeedTest, DecimalOrHexadecimal32BitValues) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t seed;
  } cases[] = {
      {"12345", true, 12345},
      {"0", true, 0},
      {"007", true, 7},
      {"4294967295", true, 4294967295u},
      {"0x3039", true, 12345},
      {"0X3039", true, 12345},
      {"0xffffFFFF", true, 4294967295u},
      {"0x00000000001", true, 1},
      {"4294967296", false, 0},
      {"0x100000000", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"0x", false, 0},
      {"x10", false, 0},
      {"-1", false, 0},
      {"+1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1.5", false, 0},
      {"1e3", false, 0},
      {"12a", false, 0},
      {"0xg", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // The output starts at 77 so the check below shows that a refused text leaves it unchanged and
    // an accepted one overwrites it.
    std::uint32_t seed = 77;
    EXPECT_EQ(TryParseSeed(c.text, seed), c.ok);
    EXPECT_EQ(seed, c.ok ? c.seed : 77u);
  }
}

// TryParseTypeSeed is the same reader widened to 64 bits. "4294967296" passes here but not in
// TryParseSeed. 2^64 and "0x1" followed by sixteen zeros are refused. Leading zeros beyond sixteen
// hex digits are allowed because the value is only 1.
TEST(SeedTest, TypeStreamSeedsTake64Bits) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t seed;
  } cases[] = {
      {"0", true, 0},
      {"12345", true, 12345},
      {"4294967296", true, 4294967296u},
      {"18446744073709551615", true, 18446744073709551615u},
      {"0xffffffffffffffff", true, 18446744073709551615u},
      {"0x0000000000000000001", true, 1},
      {"18446744073709551616", false, 0},
      {"99999999999999999999", false, 0},
      {"0x10000000000000000", false, 0},
      {"", false, 0},
      {"0x", false, 0},
      {"-1", false, 0},
      {" 1", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::uint64_t seed = 77;
    EXPECT_EQ(TryParseTypeSeed(c.text, seed), c.ok);
    EXPECT_EQ(seed, c.ok ? c.seed : 77u);
  }
}

// The stream is read first, wherever it stands: the seed's range depends on it.
TEST(CommandLineTest, StreamAndItsSeed) {
  // An error decides whether options exist. The defaults give the run stream and both seeds at
  // 12345.
  struct Case {
    Args args;
    std::string error;  // empty: the settings below
    // --seed lands in TypeSeed under the type stream and in seed under the run stream; the other
    // keeps 12345. When --stream appears twice, the last one wins. The cases check this even when
    // --seed comes first.
    sampling::StreamKind stream = sampling::StreamKind::kRun;
    std::uint64_t typeSeed = 12345;
    std::uint32_t seed = 12345;
  } cases[] = {
      {{"a.txt"}, ""},
      {{"--stream", "run", "a.txt"}, ""},
      {{"--stream", "type", "a.txt"}, "", sampling::StreamKind::kType},
      {{"--seed", "5000000000", "--stream=type", "a.txt"},
       "",
       sampling::StreamKind::kType,
       5000000000u},
      {{"--stream", "type", "--seed", "7", "a.txt"}, "", sampling::StreamKind::kType, 7},
      {{"--stream", "run", "--seed", "7", "a.txt"}, "", sampling::StreamKind::kRun, 12345, 7},
      {{"--stream", "type", "--stream", "run", "--seed", "7", "a.txt"},
       "",
       sampling::StreamKind::kRun,
       12345,
       7},
      {{"--seed", "5000000000", "a.txt"},
       "seed \"5000000000\" is not a number from 0 to 4294967295 (decimal, or hexadecimal "
       "after 0x)"},
      {{"--stream", "type", "--seed", "18446744073709551616", "a.txt"},
       "seed \"18446744073709551616\" is not a number from 0 to 18446744073709551615 with "
       "--stream type (decimal, or hexadecimal after 0x)"},
      {{"--stream", "runs", "a.txt"},
       "unknown stream \"runs\" (--stream): use run (the default) or type"},
      {{"a.txt", "--stream"},
       "unknown stream \"\" (--stream without a value): use run (the default) or type"},
      // The first fault on the line is the one reported.
      {{"-n", "x", "--stream", "runs"}, "Indicate an integer number of samples (-n \"x\")"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "]";
    SCOPED_TRACE(joined);
    // '.' is the decimal separator handed to the reader; it matters only for -m.
    const CliParseResult result = ParseCommandLine(c.args, '.');
    EXPECT_EQ(result.error, c.error);
    // Options exist exactly when there is no error, and the ASSERT stops a case from reading
    // options that are absent.
    ASSERT_EQ(result.options.has_value(), c.error.empty());
    if (!result.options) continue;
    EXPECT_EQ(result.options->settings.Stream, c.stream);
    EXPECT_EQ(result.options->settings.TypeSeed, c.typeSeed);
    EXPECT_EQ(result.options->seed, c.seed);
  }
}

// Under '.', -m reads "1000,5" as 1000.5, and under ',' it reads "1000.5" as 1000.5. "1,000.5",
// which holds both marks, is refused. -s takes 0, 1, 2 or a mode name, and -n 0 is accepted.
TEST(CommandLineTest, OptionsAndTheirTexts) {
  struct Case {
    Args args;
    char separator;
    std::string error;  // empty: the options below
    // These defaults are what the command line gives when an option is absent: 10 samples, a
    // maximum of 1000, the shared save mode, seed 12345, not quiet and the single file a.txt.
    std::int32_t numSamples = 10;
    double maxDuration = 1000;
    sampling::SaveMode saveMode = sampling::SaveMode::kShared;
    std::uint32_t seed = 12345;
    bool quiet = false;
    Args files = {"a.txt"};
  } cases[] = {
      {{"a.txt"}, '.', ""},
      {{"-n", "25", "-m", "480", "-s", "0", "a.txt"}, '.', "", 25, 480, sampling::SaveMode::kHere},
      {{"-qn", "25", "a.txt"}, '.', "", 25, 1000, sampling::SaveMode::kShared, 12345, true},
      {{"-s", "per-instance", "a.txt"}, '.', "", 10, 1000, sampling::SaveMode::kPerInstance},
      {{"--save-mode=here", "a.txt"}, '.', "", 10, 1000, sampling::SaveMode::kHere},
      {{"-m", "1000,5", "a.txt"}, '.', "", 10, 1000.5},
      {{"-m", "1000.5", "a.txt"}, ',', "", 10, 1000.5},
      {{"--seed", "0x10", "a.txt"}, '.', "", 10, 1000, sampling::SaveMode::kShared, 16},
      {{"a.txt", "--", "-q"},
       '.',
       "",
       10,
       1000,
       sampling::SaveMode::kShared,
       12345,
       false,
       {"a.txt", "-q"}},
      {{"-n", "1.5", "a.txt"}, '.', "Indicate an integer number of samples (-n \"1.5\")"},
      {{"a.txt", "-n"}, '.', "Indicate an integer number of samples (-n without a value)"},
      {{"--samples", "-1", "a.txt"},
       '.',
       "The number of samples may not be negative (--samples \"-1\")"},
      {{"-n", "0", "a.txt"}, '.', "", 0},
      {{"-m", "1,000.5", "a.txt"},
       '.',
       "Cannot read the maximum surgery duration (-m \"1,000.5\")"},
      {{"-m"}, '.', "Cannot read the maximum surgery duration (-m without a value)"},
      {{"-s", "3", "a.txt"},
       '.',
       "unknown save mode \"3\": use 0 (here), 1 (per-instance) or 2 (shared)"},
      {{"--seed", "-1", "a.txt"},
       '.',
       "seed \"-1\" is not a number from 0 to 4294967295 (decimal, or hexadecimal after 0x)"},
      {{"--frobnicate", "a.txt"}, '.', "unknown option \"--frobnicate\" (see samplegen --help)"},
      // The first fault on the line is the one reported.
      {{"-n", "x", "--frobnicate"}, '.', "Indicate an integer number of samples (-n \"x\")"},
      {{"--frobnicate", "-n", "x"}, '.', "unknown option \"--frobnicate\" (see samplegen --help)"},
      {{}, '.', "no instance file given (see samplegen --help)"},
      {{"-q"}, '.', "no instance file given (see samplegen --help)"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "]";
    SCOPED_TRACE(joined);
    const CliParseResult result = ParseCommandLine(c.args, c.separator);
    EXPECT_EQ(result.error, c.error);
    ASSERT_EQ(result.options.has_value(), c.error.empty());
    if (!result.options) continue;
    const CliOptions& o = *result.options;
    EXPECT_EQ(o.settings.NumSamples, c.numSamples);
    EXPECT_EQ(o.settings.MaxDuration, c.maxDuration);
    // The separator given to ParseCommandLine is stored in the settings as it was given.
    EXPECT_EQ(o.settings.DecimalSeparator, c.separator);
    EXPECT_EQ(o.saveMode, c.saveMode);
    EXPECT_EQ(o.seed, c.seed);
    EXPECT_EQ(o.quiet, c.quiet);
    EXPECT_EQ(o.files, c.files);
  }
}

// threads 0 marks a refused case, since accepted counts start at 1. value is the text quoted back
// in the error, and it is empty for "--threads=" and for a trailing "-j". Decimal digits up to
// 2147483647 pass, with leading zeros. A sign, hex, a space or an overflow is refused.
TEST(CommandLineTest, ThreadCounts) {
  struct Case {
    Args args;
    std::int32_t threads;  // 0: refused with the error naming the value
    std::string value;
  } cases[] = {
      {{"a.txt"}, sampling::DefaultThreads(), ""},
      {{"-j", "1", "a.txt"}, 1, ""},
      {{"-j2", "a.txt"}, 2, ""},
      {{"--threads", "3", "a.txt"}, 3, ""},  // kept as given; the engine takes at most 64
      {{"--threads=01", "a.txt"}, 1, ""},
      {{"-qj1", "a.txt"}, 1, ""},
      {{"-j", "2147483647", "a.txt"}, 2147483647, ""},
      {{"-j", "0", "a.txt"}, 0, "0"},
      {{"-j", "-1", "a.txt"}, 0, "-1"},
      {{"-j", "+1", "a.txt"}, 0, "+1"},
      {{"-j", "2147483648", "a.txt"}, 0, "2147483648"},
      {{"-j", "99999999999999999999", "a.txt"}, 0, "99999999999999999999"},
      {{"-j", "1.5", "a.txt"}, 0, "1.5"},
      {{"-j", "0x2", "a.txt"}, 0, "0x2"},
      {{"-j", " 1", "a.txt"}, 0, " 1"},
      {{"-j", "two", "a.txt"}, 0, "two"},
      {{"--threads=", "a.txt"}, 0, ""},
      {{"a.txt", "-j"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "]";
    SCOPED_TRACE(joined);
    const CliParseResult result = ParseCommandLine(c.args, '.');
    // A refusal must produce the message naming the rejected text and no options at all.
    if (c.threads == 0) {
      EXPECT_EQ(result.error,
                "threads \"" + c.value + "\" is not a whole number from 1 to 2147483647");
      EXPECT_FALSE(result.options.has_value());
      continue;
    }
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_EQ(result.options->settings.Threads, c.threads);
  }
}

// --help, -h and --version produce options without an instance file, unlike "-q" alone, which
// fails for lack of a file. At least one of the two flags must be set.
TEST(CommandLineTest, HelpAndVersionNeedNoFile) {
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--version"}}) {
    SCOPED_TRACE(args[0]);
    const CliParseResult result = ParseCommandLine(args, '.');
    ASSERT_TRUE(result.options.has_value()) << result.error;
    EXPECT_TRUE(result.options->help || result.options->version);
  }
}

// Output options default to no folder, no pattern, 1 replication, the samples format, no dry run
// and not verbose. Replications run from 1 to 65536. --describe refuses -n, -q and --seed whether
// they come before or after it.
TEST(CommandLineTest, OutputOptions) {
  struct Case {
    Args args;
    std::string error;  // empty: the options below
    std::string outputDirectory = "";
    std::string namePattern = "";
    std::uint32_t replications = 1;
    OutputFormat format = OutputFormat::kSamples;
    bool dryRun = false;
    bool verbose = false;
  } cases[] = {
      {{"-o", "out", "a.txt"}, "", "out"},
      {{"--output-dir=out/x", "a.txt"}, "", "out/x"},
      {{"-vo", "d", "a.txt"}, "", "d", "", 1, OutputFormat::kSamples, false, true},
      {{"--name", "{stem}_{seed}.txt", "a.txt"}, "", "", "{stem}_{seed}.txt"},
      {{"--replications", "3", "a.txt"}, "", "", "", 3},
      {{"--replications=65536", "a.txt"}, "", "", "", 65536},
      {{"--format", "csv", "a.txt"}, "", "", "", 1, OutputFormat::kCsv},
      {{"--format=samples", "a.txt"}, "", "", "", 1, OutputFormat::kSamples},
      {{"--dry-run", "a.txt"}, "", "", "", 1, OutputFormat::kSamples, true},
      {{"-o", "", "a.txt"}, "-o needs a folder"},
      {{"a.txt", "-o"}, "-o needs a folder"},
      {{"--name", "", "a.txt"}, "--name needs a name pattern"},
      {{"--name", "a/{name}", "a.txt"},
       "name pattern \"a/{name}\" has a folder separator: use -o for the folder"},
      {{"--name", "{x}", "a.txt"},
       "name pattern \"{x}\" has the unknown placeholder {x}: use {name}, {stem}, {seed} or "
       "{replication}"},
      {{"--name", "a}", "a.txt"}, "name pattern \"a}\" has a \"}\" without its \"{\""},
      {{"--name", "..", "a.txt"}, "name pattern \"..\" names no file"},
      {{"--replications", "0", "a.txt"},
       "replications \"0\" is not a whole number from 1 to 65536"},
      {{"--replications", "65537", "a.txt"},
       "replications \"65537\" is not a whole number from 1 to 65536"},
      {{"--format", "tsv", "a.txt"}, "unknown format \"tsv\": use samples or csv"},
      {{"--describe", "-n", "3", "a.txt"}, "--describe does not use -n (see samplegen --help)"},
      {{"-q", "--describe", "a.txt"}, "--describe does not use -q (see samplegen --help)"},
      {{"--describe", "--seed=3", "a.txt"},
       "--describe does not use --seed (see samplegen --help)"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& arg : c.args) joined += "[" + arg + "]";
    SCOPED_TRACE(joined);
    const CliParseResult result = ParseCommandLine(c.args, '.');
    EXPECT_EQ(result.error, c.error);
    // A case with an error checks only the message; the option values are compared only when
    // parsing succeeded.
    if (!result.options) continue;
    EXPECT_EQ(result.options->outputDirectory, c.outputDirectory);
    EXPECT_EQ(result.options->namePattern, c.namePattern);
    EXPECT_EQ(result.options->replications, c.replications);
    EXPECT_EQ(result.options->format, c.format);
    EXPECT_EQ(result.options->dryRun, c.dryRun);
    EXPECT_EQ(result.options->verbose, c.verbose);
  }
}

// Each pattern is expanded with seed 42 and replication 3. The default pattern gives Samples_ plus
// the instance name. The csv flag replaces the last extension with .csv, or adds .csv when there
// is none. A leading dot as in ".hidden" does not count as an extension, so the replication
// pattern puts _r3 after the whole name.
TEST(OutputNamesTest, PatternsExpand) {
  struct Case {
    std::string_view pattern;
    std::string_view instance;
    bool csv;
    std::string name;
  } cases[] = {
      {kDefaultNamePattern, "a.txt", false, "Samples_a.txt"},
      {kDefaultNamePattern, "a.txt", true, "Samples_a.csv"},
      {kDefaultNamePattern, "noext", true, "Samples_noext.csv"},
      {kReplicationNamePattern, "ward.b.txt", false, "Samples_ward.b_r3.txt"},
      {kReplicationNamePattern, "noext", false, "Samples_noext_r3"},
      {kReplicationNamePattern, ".hidden", false, "Samples_.hidden_r3"},
      {"{stem}-{seed}-{replication}.dat", "a.txt", false, "a-42-3.dat"},
      {"{name}", "a.txt", true, "a.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::string(c.instance));
    EXPECT_EQ(ExpandNamePattern(c.pattern, c.instance, 42, 3, c.csv), c.name);
  }
}

// A field is quoted when it holds a comma, a quote, a line feed, a carriage return or a leading
// space, and quotes inside are doubled. For example, say "hi" becomes "say ""hi""". Empty text and
// UTF-8 bytes such as those in "Hü" stay bare.
TEST(CsvTest, FieldsQuotedAsRfc4180) {
  const std::pair<std::string, std::string> cases[] = {
      {"Hip", "Hip"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" pad", "\" pad\""},
      {"H\xC3\xBC", "H\xC3\xBC"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

// ProgressText takes a zero-based file index (1 shows as [2/3]), samples done and total, and
// elapsed seconds. At 0.1 s no rate is shown yet. The percent is left out when the total is 0.
// Rates are written as 50.0 /s, 617 /s, 3.0 M/s and 250 M/s. The time left is the remaining
// samples over the rate: (100000000 - 1234) / 617 is about 162000 s, shown as 45 h. 599999 s,
// about 6.94 days, is shown as 7 days.
TEST(ProgressTest, SamplesWithRateAndTimeLeft) {
  struct Case {
    std::int64_t done;
    std::int64_t total;
    double seconds;
    std::string text;
  } cases[] = {
      {0, 1000, 0.0, "[2/3] b.txt: 0 of 1000 samples (0%)"},
      {500, 1000, 0.1, "[2/3] b.txt: 500 of 1000 samples (50%)"},  // no rate yet
      {500, 1000, 1.0, "[2/3] b.txt: 500 of 1000 samples (50%), 500 /s, 1 s left"},
      {3000000, 12000000, 1.0, "[2/3] b.txt: 3000000 of 12000000 samples (25%), 3.0 M/s, 3 s left"},
      {1234, 100000000, 2.0, "[2/3] b.txt: 1234 of 100000000 samples (0%), 617 /s, 45 h left"},
      {50, 30000000, 1.0, "[2/3] b.txt: 50 of 30000000 samples (0%), 50.0 /s, 7 days left"},
      {250000000, 1000000000, 1.0,
       "[2/3] b.txt: 250000000 of 1000000000 samples (25%), 250 M/s, 3 s left"},
      {10, 0, 1.0, "[2/3] b.txt: 10 of 0 samples, 10.0 /s, 0 s left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProgressText(1, 3, "b.txt", c.done, c.total, c.seconds), c.text);
  }
}

}  // namespace
}  // namespace cli
