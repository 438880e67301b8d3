#include "platform/core/log/TextFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace ragdash::platform {
namespace {

// Patterns come from scene data too: a broken one must come back as it is, never throw.
TEST(TextFormatTest, FillsNumberedPlaceholdersAndReturnsARefusedPatternUnformatted) {
  const struct {
    std::string pattern;
    std::string expected;
  } cases[] = {
      {"Lap {0}/{1}", "Lap 2/3"},
      {"{1} before {0}", "3 before 2"},
      {"{2:.1f} s", "2.4 s"},
      {"{3}", "0.1"},
      {"{4}!", "Ragdash!"},
      {"no placeholders", "no placeholders"},
      {"Lap {0", "Lap {0"},
      {"Lap {5}", "Lap {5}"},
      {"{0:q}", "{0:q}"},
      {"{", "{"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Format(c.pattern, 2, 3, 2.375f, 0.1f, std::string("Ragdash")), c.expected);
  }
}

}  // namespace
}  // namespace ragdash::platform
