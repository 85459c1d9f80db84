// TryParseFloat against a model of its grammar: it accepts exactly what the model
// accepts, with the same value bits as glibc's correctly rounded strtod.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "sampling/text/number_parsing.h"
#include "sampling/text/text_utils.h"

namespace {

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Spaces, sign, digits with at most one separator (not alone empty), an optional
// exponent whose digits may be missing, spaces. Built as a split of the trimmed text.
std::optional<double> Model(std::string_view text, char separator) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t e = text.find_first_of("eE");
  std::string_view mantissa = text.substr(0, e);
  std::string_view exponent = e == std::string_view::npos ? "" : text.substr(e + 1);
  if (mantissa.empty()) return std::nullopt;
  const std::size_t sep = mantissa.find(separator);
  std::string_view whole = mantissa.substr(0, sep);
  std::string_view fraction = sep == std::string_view::npos ? "" : mantissa.substr(sep + 1);
  if (!AllDigits(whole) || !AllDigits(fraction)) return std::nullopt;
  bool negativeExponent = false;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negativeExponent = exponent[0] == '-';
    exponent.remove_prefix(1);
  }
  if (!AllDigits(exponent)) return std::nullopt;

  // ASCII text that strtod reads alike in the C locale; "0" pads the empty parts.
  std::string c = negative ? "-0" : "0";
  c.append(whole).append(".").append(fraction).append("e").append(negativeExponent ? "-" : "");
  c.append(exponent.empty() ? std::string_view("0") : exponent);
  errno = 0;
  const double value = std::strtod(c.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const char separator = (data[0] & 1) ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  // Either separator: as the text with the other one replaced, by the model.
  double either = 1.0;
  const bool eitherAccepted = sampling::TryParseFloatEitherSeparator(text, separator, either);
  const std::optional<double> eitherExpected =
      Model(sampling::NormalizeDecimalSeparator(text, separator), separator);
  FUZZ_CHECK(eitherAccepted == eitherExpected.has_value());
  FUZZ_CHECK(!eitherAccepted || std::memcmp(&either, &*eitherExpected, sizeof either) == 0);

  double value = 1.0;
  const bool accepted = sampling::TryParseFloat(text, separator, value);
  const std::optional<double> expected = Model(text, separator);
  FUZZ_CHECK(accepted == expected.has_value());
  if (!accepted) {
    FUZZ_CHECK(value == 0.0 && !std::signbit(value));
    return 0;
  }
  std::uint64_t got = 0;
  std::uint64_t want = 0;
  std::memcpy(&got, &value, sizeof got);
  std::memcpy(&want, &*expected, sizeof want);
  FUZZ_CHECK(got == want);
  return 0;
}
