#pragma once

#include <string>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/scene/Ref.h"
#include "platform/core/scene/SceneObject.h"

namespace ragdash {

// The house advert for another of the maker's apps, built from the remote configuration
// document on the first frame: a banner (picture and caption, only while "IsEnabled" is "true")
// or an interstitial (picture and close button). Also carries a rate prompt. The advert is shown
// (and takes taps) once its picture is in; an interstitial whose document or picture fails is
// hidden.
class GetJSON : public platform::Behaviour {
 public:
  // The advert itself; carries the image that shows the picture.
  platform::Ref<platform::SceneObject> HouseAd;
  // Carries the banner caption's text label.
  platform::Ref<platform::SceneObject> HouseAdText;
  platform::Ref<platform::SceneObject> FRatePanel;
  // The interstitial's close button, activated once the picture is shown.
  platform::Ref<platform::SceneObject> CloseButton;
  bool interstitial = false;
  // Where the document is fetched; starts as the setting.
  std::string url;
  std::string json;
  std::string isEnabled;
  std::string appTitle;
  std::string iconUrl;
  std::string interstitialSpriteUrl;
  std::string id;
  std::string text;
  std::string fRate;


  const std::string& FRate() const { return fRate; }
  void SetFRate(std::string value) { fRate = std::move(value); }

  platform::Task LoadJSON();
  platform::Task LoadImage();
  void HouseAdClicked();
  void HouseAdCloseClicked();
  // An interstitial on the screen with its close button up.
  bool InterstitialOpen() const;
  void FRateClicked();

  static void Describe(platform::TypeBuilder<GetJSON>& t);

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;

 private:
  bool Shows() const { return isEnabled == "true" || interstitial; }
};

}  // namespace ragdash
