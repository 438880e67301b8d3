/*
 * Runs a table of texts through the integer parser, which yields a 32-bit value or nothing. White
 * space may surround the number but not split it, and a value outside the range is refused, not
 * clamped or wrapped.
 */
#include "platform/core/reflect/IntegerText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace ragdash::platform {
namespace {

TEST(IntegerTextTest, ParsesOnlyASignedDecimalWithSurroundingWhiteSpace) {
  const struct {
    // A std::string and not a C string, so that the entry with a zero byte after the digit keeps
    // that byte and its length of 2.
    std::string text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"100", 100},
      {"0", 0},
      {"-1", -1},
      {"+7", 7},
      {" 2 ", 2},
      {"\t\r\n 42\v\f", 42},
      {"007", 7},
      {"-0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"-+1", std::nullopt},
      {"--1", std::nullopt},
      {"- 1", std::nullopt},
      {"50%", std::nullopt},
      {"1 2", std::nullopt},
      {"12abc", std::nullopt},
      {"0x10", std::nullopt},
      {"1e2", std::nullopt},
      {"1.0", std::nullopt},
      {"1,000", std::nullopt},
      {std::string("1\0", 2), std::nullopt},
      {"\xD9\xA3", std::nullopt},  // an Arabic-Indic digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntegerText::Parse(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace ragdash::platform
