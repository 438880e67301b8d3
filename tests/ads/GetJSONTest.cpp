/*
 * Runs the GetJSON behaviour in an engine frame loop against a local HTTP server, then checks the
 * advert's objects, the log, the opened addresses and the saved data. The usual order is to serve
 * the document and its pictures, call Build, let Settle step frames until the transfers end, and
 * then assert. Build leaves pointers to the new scene's objects in the fixture, and the checks
 * read the result through them. Table-driven suites cover the two forms, banner and interstitial,
 * and the ways a document or a picture can fail. Where one test runs several rounds in one world,
 * the log is cleared, or earlier openings are allowed for, before a round is judged.
 */
#include "ads/GetJSON.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AdsWorld.h"
#include "data/DataManager.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "support/PictureEncoding.h"

namespace ragdash {
namespace {

using namespace std::chrono_literals;
using platform::Color;
using test::AdsWorld;
using test::PictureEncoding;

// An app's store page is this prefix followed by its identifier, percent-encoded where needed.
constexpr const char* kDetails = "https://play.google.com/store/apps/details?id=";
// Half-transparent red, unlike the white an advert gets with its picture, so a check can tell an
// untouched image from one the behaviour has filled.
const Color kAuthoredTint{1, 0, 0, 0.5f};

// A document with the house-advert keys; `isEnabled` is a raw JSON value, or nothing for no key.
std::string HouseDocument(AdsWorld& world, std::optional<std::string> isEnabled, const std::string& id,
                          const std::string& iconPath = "/icon.png", const std::string& interstitialPath = "/inter.jpg") {
  // The texts are pasted in without JSON escaping, so an id or path holding a double quote or a
  // backslash would break the document.
  std::string doc = "{";
  // The value brings its own quotes: "\"true\"" writes the JSON text "true", while "true" writes a
  // JSON boolean.
  if (isEnabled) doc += "\"IsEnabled\": " + *isEnabled + ", ";
  doc += "\"AppTitle\": \"Other Game\", \"IconUrl\": \"" + world.Server().Url(iconPath) +
         "\", \"InterstitialSpriteUrl\": \"" + world.Server().Url(interstitialPath) + "\", \"Id\": \"" + id +
         "\", \"Text\": \"Try Other Game!\", \"FRate\": \"1\"}";
  return doc;
}

// Holds the world and the scene objects that the tests below share. GoogleTest creates a new
// fixture for each test and each parameter, so served paths, opened addresses and stored values do
// not carry over between them.
class GetJSONTest : public ::testing::Test {
 protected:
  // The two pictures differ in size and colour (3x2 green, 16x8 blue), so a test can tell from the
  // texture which one was loaded.
  GetJSONTest() {
    world.Server().ServeBytes("/icon.png", PictureEncoding::Png(3, 2, PictureEncoding::Solid(3, 2, 0, 255, 0)),
                              "image/png");
    world.Server().ServeBytes("/inter.jpg", PictureEncoding::Jpeg(16, 8, PictureEncoding::Solid(16, 8, 0, 0, 255)),
                              "image/jpeg");
  }

  // The scene-authored state: the advert visible with a tinted placeholder, caption and close
  // button hidden, the rate panel up.
  void Build(bool interstitial, bool startActive = true) {
    // The references and the form are set inside the builder, because LoadScene runs the creation
    // hooks once the scene is built and the behaviour must find its fields filled by then.
    world.LoadScene([&](platform::Scene& scene) {
      houseAd = scene.CreateObject("HouseAd");
      image = houseAd->AddBehaviour<platform::Image>();
      image->SetColor(kAuthoredTint);
      caption = scene.CreateObject("HouseAdText");
      label = caption->AddBehaviour<platform::TextLabel>();
      caption->SetActive(false);
      close = scene.CreateObject("CloseButton");
      close->SetActive(false);
      ratePanel = scene.CreateObject("FRatePanel");
      // The behaviour sits on an object of its own, so hiding or destroying the advert leaves it
      // alive to answer later clicks.
      holder = scene.CreateObject("Advert");
      advert = holder->AddBehaviour<GetJSON>();
      advert->HouseAd = houseAd;
      advert->HouseAdText = caption;
      advert->CloseButton = close;
      advert->FRatePanel = ratePanel;
      advert->interstitial = interstitial;
      // An inactive holder holds back the fetch until a test activates it.
      if (!startActive) holder->SetActive(false);
    });
  }

  // Mirrors the values Build sets, so a change to the authored scene there has to be made here
  // too. The rate panel is left out.
  void ExpectAuthoredState() {
    EXPECT_TRUE(houseAd->ActiveSelf());
    EXPECT_FALSE(image->Sprite().has_value());
    EXPECT_EQ(image->Color(), kAuthoredTint);
    EXPECT_FALSE(caption->ActiveSelf());
    EXPECT_FALSE(close->ActiveSelf());
  }

  AdsWorld world;
  // These are plain pointers to scene objects, null until Build runs. A second Build in the same
  // test points them at the new scene's objects.
  platform::SceneObject* houseAd = nullptr;
  platform::Image* image = nullptr;
  platform::SceneObject* caption = nullptr;
  platform::TextLabel* label = nullptr;
  platform::SceneObject* close = nullptr;
  platform::SceneObject* ratePanel = nullptr;
  platform::SceneObject* holder = nullptr;
  GetJSON* advert = nullptr;
};

// Icon shows the picture with the caption and no close button; Interstitial shows it with the
// close button and no caption. Hidden leaves the advert object inactive, while Destroyed means it
// is gone and the behaviour's reference to it reads null.
enum class Outcome { Icon, Interstitial, Hidden, Destroyed };

// One combination of form and document, with the result expected from it.
struct FormCase {
  std::string name;
  bool interstitial;
  std::optional<std::string> isEnabled;  // raw JSON value
  std::string id;
  Outcome outcome;
  // Requests expected for each picture path; 0 proves that the picture was not even asked for.
  int iconHits, interstitialHits;
  // Whether a tap opens the store page of `id`.
  bool clickOpens;
  // GoogleTest finds this by argument lookup and prints the case's name when a test fails, instead
  // of the raw bytes of the struct.
  friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class HouseAdFormTest : public GetJSONTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(HouseAdFormTest, ShowsWhatTheDocumentAndTheFormSay) {
  const FormCase& c = GetParam();
  world.ServeDocument(HouseDocument(world, c.isEnabled, c.id));
  Build(c.interstitial);
  ASSERT_TRUE(world.Settle());

  // A hidden banner costs no picture download, and neither form fetches the other's picture.
  EXPECT_EQ(world.Server().Hits("/icon.png"), c.iconHits);
  EXPECT_EQ(world.Server().Hits("/inter.jpg"), c.interstitialHits);
  // The document's texts reach the behaviour's fields in the hidden and destroyed cases as well,
  // so these checks stand outside the switch.
  EXPECT_EQ(advert->text, "Try Other Game!");
  EXPECT_EQ(advert->appTitle, "Other Game");
  EXPECT_EQ(advert->FRate(), "1");
  switch (c.outcome) {
    case Outcome::Icon:
    case Outcome::Interstitial: {
      const bool icon = c.outcome == Outcome::Icon;
      ASSERT_TRUE(houseAd->ActiveSelf());
      ASSERT_TRUE(image->Sprite().has_value());
      const auto& sprite = *image->Sprite();
      const auto& texture = *sprite.SourceTexture();
      // The size tells which picture arrived: 3x2 is the icon, 16x8 the interstitial.
      EXPECT_EQ(texture.Width(), icon ? 3 : 16);
      EXPECT_EQ(texture.Height(), icon ? 2 : 8);
      EXPECT_EQ(sprite.Rect(), (platform::TextureRect{0, 0, icon ? 3.0f : 16.0f, icon ? 2.0f : 8.0f}));
      EXPECT_EQ(sprite.Pivot(), (platform::SpritePivot{0.5f, 0.5f}));
      // Only the icon's pixel is compared, since PNG keeps colours exactly and JPEG may shift
      // them.
      if (icon) {
        EXPECT_EQ(texture.PixelAt(1, 1), (platform::Rgba8{0, 255, 0, 255}));
      }
      // The authored red tint has to give way to white, or it would colour the downloaded picture.
      EXPECT_EQ(image->Color(), Color::White());
      EXPECT_EQ(caption->ActiveSelf(), icon);
      EXPECT_EQ(label->Text(), icon ? "Try Other Game!" : "");
      EXPECT_EQ(close->ActiveSelf(), !icon);
      break;
    }
    case Outcome::Hidden:
      EXPECT_FALSE(houseAd->ActiveSelf());
      EXPECT_FALSE(image->Sprite().has_value());
      EXPECT_FALSE(caption->ActiveSelf());
      EXPECT_FALSE(close->ActiveSelf());
      break;
    case Outcome::Destroyed:
      // Looks only through the behaviour's own reference: `houseAd` and `image` may point at
      // objects that no longer exist, so this branch must not use them.
      EXPECT_EQ(advert->HouseAd.Get(), nullptr);
      EXPECT_FALSE(caption->ActiveSelf());
      EXPECT_FALSE(close->ActiveSelf());
      break;
  }

  // The tap comes last and in every outcome. A banner hidden by the document opens nothing, while
  // an advert destroyed for naming this very app still opens its page.
  advert->HouseAdClicked();
  const std::vector<std::string> opened =
      c.clickOpens ? std::vector<std::string>{kDetails + c.id} : std::vector<std::string>{};
  // Compares the whole list, so a second opening would fail as surely as a wrong address.
  EXPECT_EQ(world.System().OpenedUrls(), opened);
  EXPECT_TRUE(world.Harness().Log().Errors().empty());
}

// A banner shows only when "IsEnabled" is exactly the text "true"; a capital letter, a trailing
// space, a JSON boolean or a missing key hides it. An interstitial ignores the key. For this app's
// own identifier the picture is still fetched once, as the hit counts 1, 0 and 0, 1 say, and the
// advert is then destroyed. The case names end up in the test names, so they have to be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Documents, HouseAdFormTest,
    ::testing::Values(
        FormCase{"BannerEnabled", false, "\"true\"", "com.maker.other", Outcome::Icon, 1, 0, true},
        FormCase{"BannerCapitalTrue", false, "\"True\"", "com.maker.other", Outcome::Hidden, 0, 0, false},
        FormCase{"BannerKeyMissing", false, std::nullopt, "com.maker.other", Outcome::Hidden, 0, 0, false},
        FormCase{"BannerJsonBooleanIsNoText", false, "true", "com.maker.other", Outcome::Hidden, 0, 0, false},
        FormCase{"BannerTrueWithSpace", false, "\"true \"", "com.maker.other", Outcome::Hidden, 0, 0, false},
        FormCase{"InterstitialWhateverIsEnabledSays", true, "\"false\"", "com.maker.other", Outcome::Interstitial, 0,
                 1, true},
        FormCase{"InterstitialKeyMissing", true, std::nullopt, "com.maker.other", Outcome::Interstitial, 0, 1, true},
        FormCase{"BannerForThisVeryApp", false, "\"true\"", AdsWorld::kOwnIdentifier, Outcome::Destroyed, 1, 0, true},
        FormCase{"InterstitialForThisVeryApp", true, "\"true\"", AdsWorld::kOwnIdentifier, Outcome::Destroyed, 0, 1,
                 true}),
    [](const auto& info) { return info.param.name; });

// The id goes into the address percent-encoded, so it stays one query value. Letters, digits, dots
// and underscores pass unchanged, while "x&referrer=evil" becomes "x%26referrer%3Devil" and cannot
// add a parameter of its own.
TEST_F(GetJSONTest, TheIdentifierCannotChangeTheStoreAddress) {
  const struct {
    std::string id;
    std::string opened;
  } cases[] = {
      {"com.maker.other_app2", std::string(kDetails) + "com.maker.other_app2"},
      {"x&referrer=evil", std::string(kDetails) + "x%26referrer%3Devil"},
      {"../../phish?id=y#z", std::string(kDetails) + "..%2F..%2Fphish%3Fid%3Dy%23z"},
      {"a b", std::string(kDetails) + "a%20b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    world.ServeDocument(HouseDocument(world, "\"true\"", c.id));
    Build(false);
    ASSERT_TRUE(world.Settle());
    advert->HouseAdClicked();
    // Stops the test here when nothing was opened, because back() on an empty list is undefined.
    // The last entry is this round's, whatever earlier rounds left.
    ASSERT_FALSE(world.System().OpenedUrls().empty());
    EXPECT_EQ(world.System().OpenedUrls().back(), c.opened);
  }
}

TEST_F(GetJSONTest, TheCloseButtonHidesTheInterstitial) {
  world.ServeDocument(HouseDocument(world, "\"false\"", "com.maker.other"));
  Build(true);
  ASSERT_TRUE(world.Settle());
  // The advert has to be up with its close button first, or finding it hidden afterwards would
  // prove nothing.
  ASSERT_TRUE(close->ActiveSelf());
  advert->HouseAdCloseClicked();
  EXPECT_FALSE(houseAd->ActiveSelf());
}

// The document names com.maker.other, yet the page opened is this app's own: rating ignores the
// advert's id.
TEST_F(GetJSONTest, RatingOpensThisAppsPageStoresTenAndHidesThePanel) {
  world.ServeDocument(HouseDocument(world, "\"true\"", "com.maker.other"));
  Build(false);
  ASSERT_TRUE(world.Settle());
  // Makes sure the state starts out unrated, so the check after the tap shows a change.
  ASSERT_FALSE(DataManager::Of(world.Engine()).Rated());
  advert->FRateClicked();
  EXPECT_EQ(world.System().OpenedUrls(), std::vector<std::string>{std::string(kDetails) + AdsWorld::kOwnIdentifier});
  EXPECT_EQ(world.Store().GetInt("Rated", 0), 10);
  EXPECT_TRUE(DataManager::Of(world.Engine()).Rated());
  EXPECT_FALSE(ratePanel->ActiveSelf());
}

TEST_F(GetJSONTest, FetchesOnceWhenFirstActivated) {
  world.ServeDocument(HouseDocument(world, "\"true\"", "com.maker.other"));
  Build(false, /*startActive=*/false);
  // Ten frames with the holder inactive give a wrongly early request time to reach the server.
  world.StepFrames(10);
  EXPECT_EQ(world.Server().Hits(AdsWorld::kDocumentPath), 0);

  holder->SetActive(true);
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(world.Server().Hits(AdsWorld::kDocumentPath), 1);
  EXPECT_TRUE(caption->ActiveSelf());

  // Another document would hide the banner: a second activation does not fetch it.
  world.ServeDocument(HouseDocument(world, "\"no\"", "com.maker.other"));
  holder->SetActive(false);
  holder->SetActive(true);
  ASSERT_TRUE(world.Settle());
  EXPECT_EQ(world.Server().Hits(AdsWorld::kDocumentPath), 1);
  EXPECT_TRUE(houseAd->ActiveSelf());
  EXPECT_EQ(label->Text(), "Try Other Game!");
}

// A way for the document download to fail, and how the log has to describe it.
struct DocumentFailure {
  std::string name;
  // A function rather than a ready address, because the parameters are built before any test's
  // world and its servers exist.
  std::function<std::string(AdsWorld&)> setup;  // returns the document address
  std::string reason;                           // in the error line
  friend void PrintTo(const DocumentFailure& c, std::ostream* os) { *os << c.name; }
};

class HouseAdDocumentFailureTest : public GetJSONTest, public ::testing::WithParamInterface<DocumentFailure> {};

// The banner keeps its authored state; the interstitial, which covers the screen and would get
// its close button only with its picture, is hidden.
TEST_P(HouseAdDocumentFailureTest, KeepsTheBannersAuthoredStateAndHidesTheInterstitial) {
  // Runs once; both forms then meet the same served answer at the same address.
  const std::string address = GetParam().setup(world);
  for (bool interstitial : {false, true}) {
    SCOPED_TRACE(interstitial ? "interstitial" : "banner");
    // The count of lines below is for one round, so the banner's line must not be left over for
    // the interstitial.
    world.Harness().Log().Clear();
    Build(interstitial);
    // Replaces the configured address after the creation hooks and before the first step. This
    // works because the behaviour reads `url` only when it starts the fetch.
    advert->url = address;
    const int framesBefore = world.Frames().frames;
    ASSERT_TRUE(world.Settle());
    // Frames have to go on passing while the download fails; a wait inside the loop would hold the
    // counter back.
    EXPECT_GT(world.Frames().frames, framesBefore + 2);
    // One line that says which document failed and why: an error line for a document that
    // came but is broken, an information line for one that did not come.
    std::vector<std::string> lines;
    for (const auto& line : world.Harness().Log().Texts())
      if (line.starts_with("Remote document \"" + address + "\" not used: ")) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(world.Harness().Log().Texts());
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
    // The reason text also picks the expected log level. Another case for a document that arrives
    // broken needs exactly "not JSON" here, or this condition has to change with it.
    EXPECT_EQ(world.Harness().Log().Errors().size(), GetParam().reason == "not JSON" ? 1u : 0u);
    if (interstitial) {
      EXPECT_FALSE(houseAd->ActiveSelf());
      EXPECT_FALSE(image->Sprite().has_value());
      EXPECT_FALSE(close->ActiveSelf());
    } else {
      ExpectAuthoredState();
    }
    advert->HouseAdClicked();
    EXPECT_TRUE(world.System().OpenedUrls().empty()) << "no store page without an app to show";
  }
  // Counted over both rounds: without a usable document no picture is requested.
  EXPECT_EQ(world.Server().Hits("/icon.png") + world.Server().Hits("/inter.jpg"), 0);
}

// Each last text only has to occur somewhere in the log line, so it holds just the part that tells
// this failure from the others.
INSTANTIATE_TEST_SUITE_P(
    Downloads, HouseAdDocumentFailureTest,
    ::testing::Values(
        DocumentFailure{"ConnectionRefused",
                        [](AdsWorld&) { return test::LocalHttpServer::RefusingUrl(AdsWorld::kDocumentPath); }, "Failed to connect"},
        DocumentFailure{"NotFound", [](AdsWorld& w) { return w.Server().Url("/missing.json"); }, "HTTP status 404"},
        DocumentFailure{"ServerErrorWithAValidDocument",
                        [](AdsWorld& w) {
                          // The body would be a good advert on its own; the status 500 alone has
                          // to rule it out.
                          w.Server().ServeText("/doc", HouseDocument(w, "\"true\"", "com.maker.other"),
                                               "application/json", 500);
                          return w.Server().Url("/doc");
                        }, "HTTP status 500"},
        DocumentFailure{"NeverAnswers",
                        [](AdsWorld& w) {
                          test::LocalHttpServer::Reply reply;
                          reply.body = HouseDocument(w, "\"true\"", "com.maker.other");
                          // Three times the client's total limit, 1200 ms against 400 ms, so the
                          // client gives up well before the answer comes.
                          reply.delay = std::chrono::milliseconds(AdsWorld::kTotalTimeoutMs * 3);
                          w.Server().Serve("/doc", reply);
                          return w.Server().Url("/doc");
                        }, "timed out"},
        DocumentFailure{"BodyOverTheLimit",
                        [](AdsWorld& w) {
                          // The padding alone is as long as the limit, 4096 bytes, so the JSON
                          // around it takes the body over.
                          w.Server().ServeText("/doc", "{\"IsEnabled\": \"true\", \"Pad\": \"" +
                                                           std::string(AdsWorld::kMaxBodyBytes, 'x') + "\"}");
                          return w.Server().Url("/doc");
                        }, "over the limit"},
        DocumentFailure{"HtmlPage",
                        [](AdsWorld& w) {
                          // A page that downloads without trouble but does not parse, which makes
                          // it the one case here that logs an error.
                          w.Server().ServeText("/doc", "<html><body>Maintenance</body></html>", "text/html");
                          return w.Server().Url("/doc");
                        }, "not JSON"}),
    [](const auto& info) { return info.param.name; });

// A way for the picture download or its decoding to fail after a good document.
struct PictureFailure {
  std::string name;
  std::function<void(test::LocalHttpServer&)> serve;  // what /pic answers
  friend void PrintTo(const PictureFailure& c, std::ostream* os) { *os << c.name; }
};

class HouseAdPictureFailureTest : public GetJSONTest, public ::testing::WithParamInterface<PictureFailure> {};

// A blank advert, or an interstitial with no way to close it, would be worse than none.
TEST_P(HouseAdPictureFailureTest, TakesTheAdvertAwayWithAnErrorLine) {
  GetParam().serve(world.Server());
  // Both picture keys point at /pic, so one served answer fails either form, and "IsEnabled" is
  // "true" so that the banner gets as far as asking for it.
  world.ServeDocument(HouseDocument(world, "\"true\"", "com.maker.other", "/pic", "/pic"));
  for (bool interstitial : {false, true}) {
    SCOPED_TRACE(interstitial ? "interstitial" : "banner");
    world.Harness().Log().Clear();
    Build(interstitial);
    const int framesBefore = world.Frames().frames;
    ASSERT_TRUE(world.Settle());
    EXPECT_GT(world.Frames().frames, framesBefore + 2);
    EXPECT_FALSE(houseAd->ActiveSelf());
    EXPECT_FALSE(image->Sprite().has_value());
    EXPECT_FALSE(caption->ActiveSelf());
    EXPECT_FALSE(close->ActiveSelf());
    const auto errors = world.Harness().Log().Errors();
    // A picture that fails is logged as an error even when it never came, unlike a document that
    // did not come.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("House ad picture \"" + world.Server().Url("/pic") + "\" not shown"), std::string::npos)
        << errors[0];
  }
}

// NotFound serves nothing, which leaves /pic unknown to the server. The other cases answer with
// bytes that do not decode, a body over the size limit, or status 500.
INSTANTIATE_TEST_SUITE_P(
    Pictures, HouseAdPictureFailureTest,
    ::testing::Values(
        PictureFailure{"NotFound", [](test::LocalHttpServer&) {}},
        PictureFailure{"DoesNotDecode",
                       [](test::LocalHttpServer& s) { s.ServeText("/pic", "GIF89a not really", "image/png"); }},
        PictureFailure{"TruncatedPng",
                       [](test::LocalHttpServer& s) {
                         auto png = PictureEncoding::Png(8, 8, PictureEncoding::Solid(8, 8, 1, 2, 3));
                         // Half the bytes still begin as a PNG does, so the fault shows only once
                         // the decoder runs out of data.
                         png.resize(png.size() / 2);
                         s.ServeBytes("/pic", png, "image/png");
                       }},
        PictureFailure{"OverTheLimit",
                       [](test::LocalHttpServer& s) {
                         // Twice the limit, 8192 bytes against 4096.
                         s.ServeBytes("/pic", std::vector<std::uint8_t>(AdsWorld::kMaxBodyBytes * 2, 0x89), "image/png");
                       }},
        PictureFailure{"ServerError",
                       [](test::LocalHttpServer& s) {
                         s.ServeBytes("/pic", PictureEncoding::Png(2, 2, PictureEncoding::Solid(2, 2, 9, 9, 9)),
                                      "image/png");
                         s.ServeText("/pic", "oops", "text/plain", 500);
                       }}),
    [](const auto& info) { return info.param.name; });

// The document has no "IconUrl", so there is no address to load from. The banner is taken away
// with an error, just as after a failed download.
TEST_F(GetJSONTest, AnEmptyPictureAddressIsAFailedPicture) {
  world.ServeDocument("{\"IsEnabled\": \"true\", \"Id\": \"com.maker.other\", \"Text\": \"Hi\"}");
  Build(false);
  ASSERT_TRUE(world.Settle());
  EXPECT_FALSE(houseAd->ActiveSelf());
  EXPECT_FALSE(caption->ActiveSelf());
  EXPECT_FALSE(world.Harness().Log().Errors().empty());
}

// An interstitial authored hidden (so that it takes no taps while its picture loads) comes up
// with its picture, and only then.
TEST_F(GetJSONTest, AnInterstitialAuthoredHiddenIsShownOnceItsPictureIsIn) {
  const auto png = PictureEncoding::Png(4, 4, PictureEncoding::Solid(4, 4, 0, 0, 255));
  test::LocalHttpServer::Reply slow;
  slow.body.assign(png.begin(), png.end());
  slow.contentType = "image/png";
  // Long enough to look at the scene while the picture is on its way, and half the client's 400 ms
  // limit, so the transfer still succeeds.
  slow.delay = 200ms;
  world.Server().Serve("/slow.png", slow);
  world.ServeDocument(HouseDocument(world, "\"false\"", "com.maker.other", "/icon.png", "/slow.png"));
  Build(true);
  // Done before any frame is stepped, so the advert is already hidden when the document arrives.
  houseAd->SetActive(false);
  // Stops once the server has counted the request, while its answer is still held back, which is
  // the moment the next check needs.
  ASSERT_TRUE(world.StepUntil([&] { return world.Server().Hits("/slow.png") == 1; }));
  EXPECT_FALSE(houseAd->ActiveSelf()) << "no taps taken while the picture loads";
  ASSERT_TRUE(world.Settle());
  EXPECT_TRUE(houseAd->ActiveSelf());
  EXPECT_TRUE(close->ActiveSelf());
  EXPECT_EQ(image->Color(), Color::White());
}

// A document without "Id" names no app: a tap opens nothing rather than the store's bare page.
TEST_F(GetJSONTest, ATapOnAnAdvertWithoutAnIdOpensNothing) {
  for (bool interstitial : {false, true}) {
    SCOPED_TRACE(interstitial ? "interstitial" : "banner");
    world.ServeDocument("{\"IsEnabled\": \"true\", \"IconUrl\": \"" + world.Server().Url("/icon.png") +
                        "\", \"InterstitialSpriteUrl\": \"" + world.Server().Url("/inter.jpg") + "\"}");
    Build(interstitial);
    ASSERT_TRUE(world.Settle());
    // The missing id does not keep the advert from showing; only the tap has no effect.
    ASSERT_TRUE(houseAd->ActiveSelf());
    advert->HouseAdClicked();
    EXPECT_TRUE(world.System().OpenedUrls().empty());
  }
}

// A remote caption of megabytes would be laid out every frame: texts are cut, addresses and
// identifiers over their limit are not used (cut, they would name something else), and the log
// says which value was too long.
TEST_F(GetJSONTest, LongValuesAreCutOrDroppedAndTheLogSaysSo) {
  // Each of these characters takes two bytes in UTF-8, so 250 of them are 500 bytes. The expected
  // caption is 200 characters, or 400 bytes: the limit counts characters and never splits one.
  std::string accents;
  for (int i = 0; i < 250; ++i) accents += "\u00e9";
  // Limits are inclusive: 200 characters pass without a note and 201 are too many. A dropped id
  // leaves the advert up but its tap dead; a dropped picture address hides the advert but keeps
  // the id, so a tap would still open the page. The last note stops at "has 2" because the full
  // count includes the server's own address, whose length can vary.
  const struct {
    std::string name;
    std::string text;   // JSON value of "Text"
    std::string id;     // of "Id"
    std::string icon;   // of "IconUrl"
    std::string shownText;
    bool iconShown;
    bool tapOpens;
    std::string note;  // in the log
  } cases[] = {
      {"CaptionCut", std::string(1000, 'x'), "com.maker.other", world.Server().Url("/icon.png"), std::string(200, 'x'),
       true, true, "\"Text\" has 1000 characters; only the first 200 are used"},
      {"CaptionCutBetweenCharacters", accents, "com.maker.other", world.Server().Url("/icon.png"),
       [] { std::string t; for (int i = 0; i < 200; ++i) t += "\u00e9"; return t; }(), true, true,
       "\"Text\" has 250 characters; only the first 200 are used"},
      {"CaptionAtTheLimit", std::string(200, 'y'), "com.maker.other", world.Server().Url("/icon.png"),
       std::string(200, 'y'), true, true, ""},
      {"IdTooLong", "Hi", std::string(201, 'a'), world.Server().Url("/icon.png"), "Hi", true, false,
       "\"Id\" has 201 characters, over the limit of 200; it is not used"},
      {"AddressTooLong", "Hi", "com.maker.other", world.Server().Url("/icon.png?" + std::string(2100, 'q')), "", false,
       true, "\"IconUrl\" has 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.Harness().Log().Clear();
    world.ServeDocument("{\"IsEnabled\": \"true\", \"Text\": \"" + c.text + "\", \"Id\": \"" + c.id +
                        "\", \"IconUrl\": \"" + c.icon + "\"}");
    Build(false);
    ASSERT_TRUE(world.Settle());
    EXPECT_EQ(houseAd->ActiveSelf(), c.iconShown);
    EXPECT_EQ(label->Text(), c.shownText);
    // Openings from earlier rounds stay in the list, so only the growth counts.
    const std::size_t openedBefore = world.System().OpenedUrls().size();
    advert->HouseAdClicked();
    EXPECT_EQ(world.System().OpenedUrls().size() - openedBefore, c.tapOpens ? 1u : 0u);
    const auto lines = world.Harness().Log().Texts();
    int notes = 0;
    // The colon straight after the closing quote picks out the notes about single values; lines
    // saying that the document was "not used" do not match.
    for (const auto& line : lines) notes += line.starts_with("Remote document \"" + world.DocumentUrl() + "\": ") ? 1 : 0;
    EXPECT_EQ(notes, c.note.empty() ? 0 : 1);
    if (!c.note.empty()) {
      bool found = false;
      for (const auto& line : lines) found = found || line.find(c.note) != std::string::npos;
      EXPECT_TRUE(found) << c.note;
    }
  }
}

// No frame is stepped here: the creation hooks run by Build already fill `url` from the settings,
// which is why another test can overwrite it afterwards.
TEST_F(GetJSONTest, StartsWithTheConfiguredAddress) {
  Build(false);
  EXPECT_EQ(advert->url, world.DocumentUrl());
}

}  // namespace
}  // namespace ragdash
