/*
 * Checks which addresses OpenUrl accepts, what it logs and records for them, and how an engine
 * comes by its services. One test sends a table of addresses through a single
 * HeadlessSystemServices and reads the result, the captured log and finally the list of opened
 * addresses. The other gives the engine only settings and lets SystemServices::Of supply the
 * services.
 */
#include "platform/system/SystemServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/system/HeadlessSystemServices.h"
#include "platform/system/ServiceSettings.h"
#include "support/EngineHarness.h"

namespace ragdash::platform {
namespace {

TEST(SystemServicesTest, OpensOnlyWebAddresses) {
  test::EngineHarness harness;
  HeadlessSystemServices services("com.example.app");
  const struct {
    // A std::string because one case holds a zero byte: 20 characters, the zero and an x give its
    // length of 22. A plain literal would end at the zero and leave an ordinary address.
    std::string url;
    bool opened;
  } cases[] = {
      {"https://play.google.com/store/apps/details?id=com.example.app", true},
      {"http://127.0.0.1:8765/page", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"https://", false},
      {"http:/example.org", false},
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=com.example.app", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\nsecond line", false},
      {std::string("https://example.org/\0x", 22), false},
      {"", false},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The checks below count and compare the whole log, so earlier cases must not leave lines in
    // it.
    harness.Log().Clear();
    EXPECT_EQ(services.OpenUrl(c.url), c.opened);
    if (c.opened) {
      expected.push_back(c.url);
      EXPECT_EQ(harness.Log().Texts(), std::vector<std::string>{"Open URL: " + c.url});
    } else {
      ASSERT_EQ(harness.Log().Errors().size(), 1u);
      EXPECT_NE(harness.Log().Errors()[0].find("only http and https addresses are opened"), std::string::npos);
      // The address cannot break the log line.
      EXPECT_EQ(harness.Log().Errors()[0].find_first_of(std::string("\n\0", 2)), std::string::npos);
    }
  }
  EXPECT_EQ(services.OpenedUrls(), expected);
}

TEST(SystemServicesTest, AnEngineWithoutServicesGetsHeadlessOnesWithTheSettingsIdentifier) {
  test::EngineHarness harness;
  auto settings = std::make_shared<ServiceSettings>();
  settings->applicationId = "org.example.configured";
  harness.Engine().SetService<ServiceSettings>(settings);
  SystemServices& services = SystemServices::Of(harness.Engine());
  EXPECT_EQ(services.ApplicationIdentifier(), "org.example.configured");
  // Comparing addresses shows that a second call returns the same object.
  EXPECT_EQ(&SystemServices::Of(harness.Engine()), &services);
}

}  // namespace
}  // namespace ragdash::platform
