/*
 * Parses JSON texts into a record of string values and checks what can be read back by key. Parse
 * always returns a record: for a text that isn't a single JSON object, IsJson is false, Error says
 * why and the looked-up key reads empty. Within an object, a missing key and a value that isn't a
 * string both read as empty, so callers need no separate case for them. Fill uses the same lookup
 * to set the members of a struct.
 */
#include "platform/net/JsonTextRecord.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ragdash::platform {
namespace {

struct ReadCase {
  std::string name;
  std::string text;
  // Key -> the text it must read as ("" for missing or not a string).
  std::vector<std::pair<std::string, std::string>> expected;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class JsonTextRecordReadTest : public ::testing::TestWithParam<ReadCase> {};

// The keys reach the top level alone: "x" inside the nested object of "C" isn't found.
TEST_P(JsonTextRecordReadTest, ReadsStringValuesByExactKey) {
  const ReadCase& c = GetParam();
  const auto record = JsonTextRecord::Parse(c.text);
  ASSERT_TRUE(record.IsJson()) << record.Error();
  EXPECT_EQ(record.Error(), "");
  for (const auto& [key, value] : c.expected) {
    EXPECT_EQ(record.Text(key), value) << key;
    // Has agrees with Text: a key whose value is a number, a boolean or null counts as absent,
    // although it stands in the text.
    EXPECT_EQ(record.Has(key), !value.empty()) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextRecordReadTest,
    ::testing::Values(
        ReadCase{"Strings",
                 R"({"Id":"com.maker.game","Text":"Play now","IsEnabled":"true"})",
                 {{"Id", "com.maker.game"}, {"Text", "Play now"}, {"IsEnabled", "true"}}},
        ReadCase{"NonStringValuesReadEmpty",
                 R"({"TotalInterstitialPerc":100,"A":true,"B":null,"C":{"x":"y"},"D":["z"],"E":"kept"})",
                 {{"TotalInterstitialPerc", ""}, {"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"x", ""}, {"E", "kept"}}},
        ReadCase{"MissingKeyReadsEmpty", R"({"Id":"a"})", {{"Text", ""}, {"", ""}}},
        ReadCase{"KeysAreCaseSensitive", R"({"isenabled":"true"})", {{"IsEnabled", ""}, {"isenabled", "true"}}},
        ReadCase{"EscapesAreDecoded", R"({"Text":"a\"b\u00e9\n"})", {{"Text", "a\"b\xC3\xA9\n"}}},
        ReadCase{"EmptyObject", "{}", {{"Id", ""}}},
        ReadCase{"SurroundingWhiteSpace", " \n\t{ \"Id\" : \"x\" }\r\n", {{"Id", "x"}}},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF{\"Id\":\"x\"}", {{"Id", "x"}}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

struct NotJsonCase {
  std::string name;
  std::string text;
  friend void PrintTo(const NotJsonCase& c, std::ostream* os) { *os << c.name; }
};

class JsonTextRecordNotJsonTest : public ::testing::TestWithParam<NotJsonCase> {};

// Valid JSON is refused too when its outermost value is an array, a string, a number or null.
TEST_P(JsonTextRecordNotJsonTest, IsNotJson) {
  const auto record = JsonTextRecord::Parse(GetParam().text);
  EXPECT_FALSE(record.IsJson());
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the parser's own words free.
  EXPECT_EQ(record.Error().rfind("not JSON", 0), 0u) << record.Error();
  EXPECT_EQ(record.Text("Id"), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextRecordNotJsonTest,
    ::testing::Values(
        NotJsonCase{"Empty", ""},
        NotJsonCase{"WhiteSpace", "  \n"},
        NotJsonCase{"Array", R"([{"Id":"x"}])"},
        NotJsonCase{"String", R"("Id")"},
        NotJsonCase{"Number", "42"},
        NotJsonCase{"Null", "null"},
        NotJsonCase{"Unterminated", R"({"Id":"x")"},
        NotJsonCase{"TrailingText", R"({"Id":"x"} and more)"},
        NotJsonCase{"TwoObjects", R"({"Id":"x"}{"Id":"y"})"},
        NotJsonCase{"SingleQuotes", "{'Id':'x'}"},
        NotJsonCase{"InvalidUtf8", "{\"Id\":\"\xC3\x28\"}"},
        NotJsonCase{"HtmlErrorPage", "<html><head><title>502 Bad Gateway</title></head><body>nginx</body></html>"},
        // Deep nesting must be refused or read, never overflow the stack.
        NotJsonCase{"DeeplyNestedArray", std::string(100000, '[') + std::string(100000, ']')}),
    [](const ::testing::TestParamInfo<NotJsonCase>& info) { return info.param.name; });

// The depth costs only the value that has it: the object around it still parses, and a key that
// comes after the deep value is still read.
TEST(JsonTextRecordTest, DeeplyNestedValueInsideAnObjectReadsEmpty) {
  const std::string text = "{\"Deep\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"Id\":\"x\"}";
  const auto record = JsonTextRecord::Parse(text);
  ASSERT_TRUE(record.IsJson()) << record.Error();
  EXPECT_EQ(record.Text("Deep"), "");
  EXPECT_EQ(record.Text("Id"), "x");
}

struct Doc {
  std::string id;
  std::string text;
  std::string isEnabled;
};

// Each field named in the list is overwritten, so a struct that is filled again keeps nothing from
// its earlier contents. Keys the list doesn't name are ignored.
TEST(JsonTextRecordTest, FillSetsEveryNamedFieldMissingOnesToEmpty) {
  // Starts with text in each field, so that one left untouched would show.
  Doc doc{"old id", "old text", "old flag"};
  // "IsEnabled" is a bare true here, not the string "true", so its field ends up empty just like
  // the missing "Text".
  JsonTextRecord::Parse(R"({"Id":"com.maker.other","IsEnabled":true,"Extra":"ignored"})")
      .Fill(doc, {{"Id", &Doc::id}, {"Text", &Doc::text}, {"IsEnabled", &Doc::isEnabled}});
  EXPECT_EQ(doc.id, "com.maker.other");
  EXPECT_EQ(doc.text, "");
  EXPECT_EQ(doc.isEnabled, "");
}

}  // namespace
}  // namespace ragdash::platform
