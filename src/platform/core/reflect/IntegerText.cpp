/*
 * Parses a whole text as a 32-bit decimal number, or gives nothing.
 */
#include "platform/core/reflect/IntegerText.h"

#include <charconv>

namespace ragdash::platform {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<std::int32_t> IntegerText::Parse(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars takes '-' but not '+'; after the sign only digits may follow ("+-1" is no number).
  std::size_t start = 0;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) start = 1;
  // Also turns away empty text and a lone sign, where start has reached the end.
  if (start >= text.size() || !IsDigit(text[start])) return std::nullopt;
  // A '-' stays in, so that -2147483648 is parsed as one value and fits.
  const char* first = text.data() + (text.front() == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(first, last, value);
  // The error covers overflow such as 2147483648; end != last catches leftovers, as in "12a".
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace ragdash::platform
