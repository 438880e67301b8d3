/*
 * Checks how service settings are built from defaults, JSON text, a settings.json file and single
 * overrides. Parse and Load return a usable object even for bad input: a value that cannot be used
 * keeps its default and is reported in the log, while Set reports through its return value and an
 * optional error text. Each test that reads the log makes an EngineHarness first, since that
 * captures the lines. Of closes the chain by picking the settings an engine carries, or the
 * defaults.
 */
#include "platform/system/ServiceSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/EngineHarness.h"
#include "support/TempDirectory.h"

namespace ragdash::platform {
namespace {

TEST(ServiceSettingsTest, DefaultsPointAtLoopbackAndTheStore) {
  const ServiceSettings settings;
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(settings.url.rfind("http://", 0), 0u);
  EXPECT_NE(settings.url.find("/FOLDER_NAME/data.json"), std::string::npos);
  EXPECT_EQ(settings.StoreDetailsUrl, "https://play.google.com/store/apps/details?id=");
  // The default page must be built from the default developer id, so the two cannot drift apart.
  EXPECT_EQ(settings.StoreDeveloperUrl, "https://play.google.com/store/apps/developer?id=" + settings.developerId);
  EXPECT_FALSE(settings.applicationId.empty());
  EXPECT_TRUE(settings.ads.For("rewardedVideo").ready);
}

// One input for Parse, with a check of the resulting values and the problems the log must name.
struct ParseCase {
  const char* name;
  std::string text;
  std::function<void(const ServiceSettings&)> check;
  // Parts every error line must show, one entry per expected line; empty: no error.
  std::vector<std::string> errors;
};

TEST(ServiceSettingsTest, ReadsWhatItCanAndNamesWhatItCannot) {
  // Rejected values are compared with a default object rather than with literals, so these cases
  // hold when a default changes. The checks capture it by reference, so it must outlive the table.
  const ServiceSettings defaults;
  const ParseCase cases[] = {
      {"everything",
       R"({"url": "http://127.0.0.1:9000/FOLDER_NAME/data.json",
           "StoreDetailsUrl": "https://store.example/details?id=",
           "StoreDeveloperUrl": "https://store.example/dev?id=me",
           "DeveloperId": "Someone", "ApplicationId": "org.example.game",
           "ads": {"rewardedVideo": {"ready": false, "result": "Skipped", "seconds": 0.25},
                   "video": {"result": "Failed"}}})",
       [](const ServiceSettings& s) {
         EXPECT_EQ(s.url, "http://127.0.0.1:9000/FOLDER_NAME/data.json");
         EXPECT_EQ(s.StoreDetailsUrl, "https://store.example/details?id=");
         EXPECT_EQ(s.StoreDeveloperUrl, "https://store.example/dev?id=me");
         EXPECT_EQ(s.developerId, "Someone");
         EXPECT_EQ(s.applicationId, "org.example.game");
         const auto& rewarded = s.ads.For("rewardedVideo");
         EXPECT_FALSE(rewarded.ready);
         EXPECT_EQ(rewarded.result, ShowResult::Skipped);
         EXPECT_FLOAT_EQ(rewarded.seconds, 0.25f);
         // The entry for "video" gives only a result, so its readiness comes from the defaults.
         EXPECT_TRUE(s.ads.For("video").ready);
         EXPECT_EQ(s.ads.For("video").result, ShowResult::Failed);
         // A placement the text does not mention still gets an answer: the default outcome.
         EXPECT_EQ(s.ads.For("other").result, ShowResult::Finished);
       },
       {}},
      {"developer page follows the developer id", R"({"DeveloperId": "Other Maker"})",
       [](const ServiceSettings& s) {
         // Only the id is given, so the page address is derived from it, with the space in "Other
         // Maker" escaped as %20.
         EXPECT_EQ(s.StoreDeveloperUrl, "https://play.google.com/store/apps/developer?id=Other%20Maker");
       },
       {}},
      {"not JSON", R"({"url": "http://a/b",)",
       [&](const ServiceSettings& s) { EXPECT_EQ(s.url, defaults.url); }, {"settings.json: not JSON"}},
      {"not an object", R"(["http://a/b"])", [&](const ServiceSettings& s) { EXPECT_EQ(s.url, defaults.url); },
       {"settings.json: the top level is not a JSON object"}},
      {"wrong type keeps the other keys", R"({"url": 5, "ApplicationId": "org.example.kept"})",
       [&](const ServiceSettings& s) {
         // One bad key costs only itself: "url" falls back while the valid "ApplicationId" beside
         // it is taken.
         EXPECT_EQ(s.url, defaults.url);
         EXPECT_EQ(s.applicationId, "org.example.kept");
       },
       {"\"url\" is not a JSON string"}},
      {"address of another scheme", R"({"url": "file:///etc/passwd", "StoreDetailsUrl": "market://details?id="})",
       [&](const ServiceSettings& s) {
         // Both addresses are refused for their scheme, and each gets its own error line.
         EXPECT_EQ(s.url, defaults.url);
         EXPECT_EQ(s.StoreDetailsUrl, defaults.StoreDetailsUrl);
       },
       {"\"url\" is not an http or https address", "\"StoreDetailsUrl\" is not an http or https address"}},
      {"empty identifier", R"({"ApplicationId": ""})",
       [&](const ServiceSettings& s) { EXPECT_EQ(s.applicationId, defaults.applicationId); }, {"\"ApplicationId\" is empty"}},
      {"misspelt key", R"({"URL": "http://a/b"})", [&](const ServiceSettings& s) { EXPECT_EQ(s.url, defaults.url); },
       {"unknown setting \"URL\""}},
      {"bad ad entries", R"({"ads": {"rewardedVideo": {"ready": "yes", "result": "finished", "seconds": -1,
                                                       "colour": 1}, "video": 3}})",
       [](const ServiceSettings& s) {
         // Every field here is refused, so the placement reads like an untouched one. "finished"
         // fails because result names are matched with their capital letter.
         const auto& rewarded = s.ads.For("rewardedVideo");
         EXPECT_TRUE(rewarded.ready);
         EXPECT_EQ(rewarded.result, ShowResult::Finished);
         EXPECT_FLOAT_EQ(rewarded.seconds, 1.0f);
       },
       {"\"ready\" is not true or false", "\"result\" is not \"Failed\", \"Skipped\" or \"Finished\"",
        "\"seconds\" is not a number of seconds", "unknown setting \"ads\".\"rewardedVideo\".\"colour\"",
        "\"ads\".\"video\" is not a JSON object"}},
      {"ads not an object", R"({"ads": []})", [](const ServiceSettings& s) { EXPECT_TRUE(s.ads.placements.empty()); },
       {"\"ads\" is not a JSON object of placements"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so errors of one case cannot count towards the next.
    test::EngineHarness harness;  // captures the log
    const ServiceSettings settings = ServiceSettings::Parse(c.text, "settings.json");
    c.check(settings);
    // Every error line names the file and one expected problem, and every problem has its line.
    const auto errors = harness.Log().Errors();
    auto mentions = [](const std::string& line, const std::string& part) {
      return line.find(part) != std::string::npos;
    };
    // Looks for surplus lines. With no expected errors any_of runs over an empty list and is
    // false, so any error line at all fails the case.
    for (const std::string& line : errors) {
      EXPECT_TRUE(mentions(line, "settings.json")) << line;
      EXPECT_TRUE(std::any_of(c.errors.begin(), c.errors.end(), [&](const auto& part) { return mentions(line, part); }))
          << "unexpected: " << line;
    }
    // The reverse direction: an expected problem that no line mentions fails here.
    for (const std::string& part : c.errors) {
      EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const auto& line) { return mentions(line, part); }))
          << "missing: " << part;
    }
  }
}

TEST(ServiceSettingsTest, LoadsTheFileOfTheDataDirectory) {
  test::EngineHarness harness;
  test::TempDirectory dir;
  // No file: the defaults, quietly.
  EXPECT_EQ(ServiceSettings::Load(dir.Path()).url, ServiceSettings{}.url);
  EXPECT_TRUE(harness.Log().Lines().empty());

  // The temporary stream closes at the end of the statement, so the whole text is in the file
  // before Load reads it.
  std::ofstream(dir.Path() / "settings.json") << R"({"url": "http://127.0.0.1:1234/FOLDER_NAME/data.json"})";
  EXPECT_EQ(ServiceSettings::Load(dir.Path()).url, "http://127.0.0.1:1234/FOLDER_NAME/data.json");

  // Opening without append mode truncates, so this replaces the valid file instead of adding to
  // it.
  std::ofstream(dir.Path() / "settings.json") << "url = http://x";
  EXPECT_EQ(ServiceSettings::Load(dir.Path()).url, ServiceSettings{}.url);
  // Exactly one error over the whole test also shows that the valid file above was read without
  // complaint.
  ASSERT_EQ(harness.Log().Errors().size(), 1u);
  EXPECT_NE(harness.Log().Errors()[0].find((dir.Path() / "settings.json").string()), std::string::npos);
}

// Files that cannot be settings: each named in one error line, the defaults used.
TEST(ServiceSettingsTest, AFileThatCannotBeSettingsSaysWhatItIs) {
  struct Case {
    const char* what;
    // Receives the full path of settings.json and puts something unusable there.
    std::function<void(const std::filesystem::path&)> make;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a directory", [](const auto& path) { std::filesystem::create_directory(path); },
       "is a directory, not a settings file"},
      {"a runaway file",
       [](const auto& path) {
         std::ofstream out(path);
         // The wrapping adds 9 bytes before the filler and 2 after it, so the file is 11 bytes
         // over the limit while still being well-formed JSON.
         out << R"({"url": ")" << std::string(ServiceSettings::kMaxFileBytes, 'x') << R"("})";
       },
       "more than the 65536 a settings file may hold"},
      {"a loop of links",
       [](const auto& path) {
         // Each link points at the other, so following either never reaches a file. The text in
         // brackets is the system's own message for that.
         std::filesystem::create_symlink(path.parent_path() / "other.json", path);
         std::filesystem::create_symlink(path, path.parent_path() / "other.json");
       },
       "cannot be read (Too many levels of symbolic links)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::EngineHarness harness;
    test::TempDirectory dir;
    c.make(dir.Path() / "settings.json");
    EXPECT_EQ(ServiceSettings::Load(dir.Path()).url, ServiceSettings{}.url);
    // Fatal, because the next line takes the first error and would index an empty list.
    ASSERT_EQ(harness.Log().Errors().size(), 1u);
    const std::string line = harness.Log().Errors()[0];
    EXPECT_NE(line.find((dir.Path() / "settings.json").string() + ": "), std::string::npos) << line;
    EXPECT_NE(line.find(c.error), std::string::npos) << line;
  }
}

// Set goes by the same key names as the file. The error argument may be left out, and a refused
// value must leave the earlier one in place.
TEST(ServiceSettingsTest, SetOverridesOneTextSetting) {
  ServiceSettings settings;
  std::string error;
  EXPECT_TRUE(settings.Set("url", "http://127.0.0.1:5555/FOLDER_NAME/data.json", &error));
  EXPECT_EQ(settings.url, "http://127.0.0.1:5555/FOLDER_NAME/data.json");

  EXPECT_TRUE(settings.Set("DeveloperId", "NewMaker"));
  EXPECT_EQ(settings.StoreDeveloperUrl, ServiceSettings::DeveloperPage("NewMaker"));
  // The order matters: a page address set by hand stops later developer ids from rewriting it,
  // whereas the id set before it did change the page.
  EXPECT_TRUE(settings.Set("StoreDeveloperUrl", "https://store.example/me"));
  EXPECT_TRUE(settings.Set("DeveloperId", "Later"));
  EXPECT_EQ(settings.StoreDeveloperUrl, "https://store.example/me");  // given itself: kept

  EXPECT_FALSE(settings.Set("url", "gopher://x", &error));
  EXPECT_NE(error.find("not an http or https address"), std::string::npos);
  EXPECT_EQ(settings.url, "http://127.0.0.1:5555/FOLDER_NAME/data.json");
  EXPECT_FALSE(settings.Set("Nope", "x", &error));
  EXPECT_NE(error.find("unknown setting \"Nope\""), std::string::npos);
}

// Asks the same engine twice, before and after a service is registered, so the second answer must
// come from the registered object.
TEST(ServiceSettingsTest, AnEngineWithoutSettingsUsesTheDefaults) {
  test::EngineHarness harness;
  EXPECT_EQ(ServiceSettings::Of(harness.Engine()).url, ServiceSettings{}.url);
  auto own = std::make_shared<ServiceSettings>();
  own->url = "http://127.0.0.1:1/x";
  harness.Engine().SetService<ServiceSettings>(own);
  EXPECT_EQ(ServiceSettings::Of(harness.Engine()).url, "http://127.0.0.1:1/x");
}

}  // namespace
}  // namespace ragdash::platform
