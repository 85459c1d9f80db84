// TryParseInteger against a model of its grammar: accepted exactly when the model
// accepts, with the same value.
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz_check.h"
#include "sampling/text/number_parsing.h"

namespace {

int DigitValue(char c, int base) {
  int v = 99;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

// The digits as a number, or nothing when one is not a digit or the value exceeds limit.
std::optional<std::uint64_t> DigitsValue(std::string_view digits, int base, std::uint64_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    const int d = DigitValue(c, base);
    if (d < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (value > limit) return std::nullopt;
  }
  return value;
}

std::optional<std::int32_t> Model(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text.remove_prefix(first);
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);

  const bool zeroX = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const bool marked = !text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X');
  if (zeroX || marked) {
    // A 32-bit pattern; a minus sign negates it modulo 2^32.
    const auto pattern = DigitsValue(text.substr(zeroX ? 2 : 1), 16, 0xFFFFFFFFu);
    if (!pattern) return std::nullopt;
    const std::uint32_t bits = static_cast<std::uint32_t>(*pattern);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
  }
  const auto magnitude = DigitsValue(text, 10, negative ? 2147483648u : 2147483647u);
  if (!magnitude) return std::nullopt;
  const std::int64_t signedValue = static_cast<std::int64_t>(*magnitude);
  return static_cast<std::int32_t>(negative ? -signedValue : signedValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::int32_t value = 0;
  const bool accepted = sampling::TryParseInteger(text, value);
  const std::optional<std::int32_t> expected = Model(text);
  FUZZ_CHECK(accepted == expected.has_value());
  if (accepted) FUZZ_CHECK(value == *expected);
  return 0;
}
