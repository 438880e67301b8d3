/*
 * Checks percent-encoding of a single URL component with a table of inputs and expected outputs,
 * each row running as its own named test.
 */
#include "platform/net/UrlEncoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ragdash::platform {
namespace {

struct EncodeCase {
  std::string name;
  std::string text;
  std::string encoded;
  friend void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }
};

class UrlEncodingTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodingTest, EncodesAllButUnreservedCharacters) {
  EXPECT_EQ(UrlEncoding::EncodeComponent(GetParam().text), GetParam().encoded);
}

// Encoding works on bytes: the two bytes of one UTF-8 letter become two escapes. The control row
// passes its length of 4, since a string built from the bare literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEncodingTest,
    ::testing::Values(
        EncodeCase{"PackageIdentifierUnchanged", "com.maker.game", "com.maker.game"},
        EncodeCase{"UnreservedUnchanged", "AZaz09-._~", "AZaz09-._~"},
        EncodeCase{"Empty", "", ""},
        EncodeCase{"Space", "a b", "a%20b"},
        EncodeCase{"QuerySeparators", "x&y=z#w?v", "x%26y%3Dz%23w%3Fv"},
        EncodeCase{"PathAndPlus", "../a+b/", "..%2Fa%2Bb%2F"},
        EncodeCase{"Percent", "50%", "50%25"},
        EncodeCase{"Utf8Bytes", "\xC3\xA9", "%C3%A9"},
        EncodeCase{"ControlBytes", std::string("a\0\r\n", 4), "a%00%0D%0A"}),
    [](const ::testing::TestParamInfo<EncodeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ragdash::platform
