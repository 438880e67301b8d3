#include "ads/GetJSON.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/MyData.h"
#include "data/DataManager.h"
#include "platform/core/math/Color.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/time/Task.h"
#include "platform/media/PictureDecoding.h"
#include "platform/media/Sprite.h"
#include "platform/media/Texture.h"
#include "platform/net/EngineHttp.h"
#include "platform/net/JsonTextRecord.h"
#include "platform/net/UrlEncoding.h"
#include "platform/system/ServiceSettings.h"
#include "platform/system/SystemServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace ragdash {

void GetJSON::Describe(platform::TypeBuilder<GetJSON>& t) {
  t.Field("HouseAd", &GetJSON::HouseAd)
      .Field("HouseAdText", &GetJSON::HouseAdText)
      .Field("FRatePanel", &GetJSON::FRatePanel)
      .Field("CloseButton", &GetJSON::CloseButton)
      .Field("interstitial", &GetJSON::interstitial)
      .Field("url", &GetJSON::url)
      .Method("HouseAdClicked", &GetJSON::HouseAdClicked)
      .Method("HouseAdCloseClicked", &GetJSON::HouseAdCloseClicked)
      .Method("FRateClicked", &GetJSON::FRateClicked);
}

using platform::Log;

namespace {

// A parser's reason quotes what it read, which may be most of a huge document.
std::string ShortReason(const std::string& reason) {
  constexpr std::size_t kMaxChars = 200;
  if (reason.empty()) return "no reason given";
  const std::string_view first = platform::JsonTextRecord::FirstChars(reason, kMaxChars);
  return first.size() == reason.size() ? reason : std::string(first) + "...";
}

}  // namespace

void GetJSON::OnCreate() {
  // The settings of the engine this advert lives in, unless the scene names an address.
  if (url.empty()) url = platform::ServiceSettings::Of(GetEngine()).url;
}

void GetJSON::OnFirstFrame() { StartTask(LoadJSON()); }

platform::Task GetJSON::LoadJSON() {
  co_await platform::NextFrame();
  auto request = platform::EngineHttp::Client(GetEngine()).Get(url);
  co_await platform::WaitFor(request);
  json = request->Text();
  // An error status is a failed download, whatever its page says.
  std::optional<MyData> data;
  std::string error = request->Error();
  std::vector<std::string> notes;
  if (request->Succeeded()) data = MyData::FromJson(json, &error, &notes);
  for (const std::string& note : notes) Log::InfoFormat("Remote document \"{0}\": {1}", url, note);
  if (!data) {
    // Offline is an ordinary state for a phone; a document that came but is broken is not.
    if (request->Succeeded()) Log::ErrorFormat("Remote document \"{0}\" not used: {1}", url, ShortReason(error));
    else Log::InfoFormat("Remote document \"{0}\" not used: {1}", url, ShortReason(error));
    // The interstitial covers the whole screen and gets its close button only with its picture:
    // without a document it would lock the player in.
    if (interstitial && HouseAd) HouseAd->SetActive(false);
    co_return;
  }

  isEnabled = data->IsEnabled;
  appTitle = data->AppTitle;
  iconUrl = data->IconUrl;
  interstitialSpriteUrl = data->InterstitialSpriteUrl;
  id = data->Id;
  text = data->Text;
  fRate = data->FRate;

  if (Shows()) {
    // An advert for this very app is not shown.
    if (platform::SystemServices::Of(GetEngine()).ApplicationIdentifier() == id) HouseAd->Destroy();
    StartTask(LoadImage());
  } else {
    HouseAd->SetActive(false);
  }
}

platform::Task GetJSON::LoadImage() {
  co_await platform::NextFrame();
  const std::string pictureUrl = interstitial ? interstitialSpriteUrl : iconUrl;
  auto request = platform::EngineHttp::Client(GetEngine()).Get(pictureUrl);
  co_await platform::WaitFor(request);
  if (!Shows()) {
    HouseAd->SetActive(false);
    co_return;
  }
  if (!HouseAd) co_return;

  auto texture = std::make_shared<platform::Texture>(1, 1);
  std::string error = request->Error();
  bool loaded = false;
  if (request->Succeeded()) {
    // Off the frame path: a large picture would freeze the menu for a third of a second.
    auto decoding = platform::PictureDecoding::Start(request->Bytes());
    request.reset();
    co_await platform::WaitFor(decoding);
    if (!HouseAd) co_return;
    loaded = texture->SetPicture(decoding->TakePicture(), &error);
  }
  // A blank square is no advert, and an interstitial without its picture gets no close button:
  // take the advert away instead.
  if (!loaded) {
    Log::ErrorFormat("House ad picture \"{0}\" not shown: {1}", pictureUrl, error);
    HouseAd->SetActive(false);
    co_return;
  }

  auto* image = HouseAd->GetBehaviour<platform::Image>();
  if (image == nullptr) throw platform::NullReference("the house ad has no image to show the picture");
  image->SetSprite(platform::Sprite::Create(
      texture, {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, {0.5f, 0.5f}));
  image->SetColor(platform::Color::White());

  // The advert takes taps from now on; an interstitial is authored hidden until its picture is in.
  HouseAd->SetActive(true);
  if (interstitial) {
    CloseButton->SetActive(true);
  } else {
    HouseAdText->SetActive(true);
    auto* label = HouseAdText->GetBehaviour<platform::TextLabel>();
    if (label == nullptr) throw platform::NullReference("the house ad caption has no text label");
    label->SetText(text);
  }
}

void GetJSON::HouseAdClicked() {
  if (!Shows()) return;
  // No document (or one without an app): there is no store page to open.
  if (id.empty()) {
    Log::Info("House ad tapped before it named an app; no store page opened.");
    return;
  }
  // The identifier comes from outside: encoded, it cannot change the address around it.
  const auto& settings = platform::ServiceSettings::Of(GetEngine());
  platform::SystemServices::Of(GetEngine()).OpenUrl(settings.StoreDetailsUrl + platform::UrlEncoding::EncodeComponent(id));
}

void GetJSON::HouseAdCloseClicked() { HouseAd->SetActive(false); }

bool GetJSON::InterstitialOpen() const {
  return interstitial && Object().ActiveInHierarchy() && HouseAd && HouseAd->ActiveInHierarchy() && CloseButton &&
         CloseButton->ActiveInHierarchy();
}

void GetJSON::FRateClicked() {
  auto& services = platform::SystemServices::Of(GetEngine());
  if (services.OpenUrl(platform::ServiceSettings::Of(GetEngine()).StoreDetailsUrl + services.ApplicationIdentifier()))
    DataManager::Of(GetEngine()).Store().SetInt(DataManager::ratedKey, 10);
  FRatePanel->SetActive(false);
}

}  // namespace ragdash
