#pragma once

#include <optional>
#include <string>

#include "platform/core/math/Vector2.h"
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/core/scene/Behaviour.h"

namespace ragdash {

// An on-screen control (a pedal or a steering button) at the player's size and place. Its
// authored rectangle (one anchor point) is scaled by the stored control size, its offset from the
// anchor too, so that neighbours grow apart rather than into each other. Where the player put it,
// its middle stands there instead: a share of the control area's width and height, so that it
// keeps its place when the screen changes shape. Either way it stays whole inside the area (the
// canvas, which the page keeps inside the screen's safe area), below the area's top band (the
// pause button and the lap), and no side under `minimumSide`.
class ControlPlacement : public platform::Behaviour {
 public:
  // The stored place's name, e.g. "BUTTONS_GAS" (DataManager::ControlPosition); empty: the
  // control is sized but its place is not kept.
  std::string layoutKey;
  // 48 CSS pixels on a phone whose safe area is 369 CSS pixels high (the canvas's 1080).
  float minimumSide = 144;
  float topClearance = 190;

  // Reads the stored size and place again and applies them.
  void Reload();
  // Whether a screen point (pixels) is on the control as drawn.
  bool Contains(platform::Vector2 screenPoint) const;
  // A drag: from where the control stands when it begins, moved by `pixels` on the screen; the
  // place is kept for this race until SavePosition stores it.
  void BeginMove();
  void MoveBy(platform::Vector2 pixels);
  void SavePosition();
  // The middle as a share of the control area, as applied.
  platform::Vector2 CentreShare() const;

  static void Describe(platform::TypeBuilder<ControlPlacement>& t) {
    t.Field("layoutKey", &ControlPlacement::layoutKey)
        .Field("minimumSide", &ControlPlacement::minimumSide)
        .Field("topClearance", &ControlPlacement::topClearance);
  }

 protected:
  void OnCreate() override;
  void OnFirstFrame() override { Reload(); }
  // The canvas takes the screen's new shape in its own late frame, earlier in the scene.
  void OnLateFrame() override;

 private:
  platform::Vector2 AreaSize() const;
  platform::Vector2 PixelsPerUnit() const;
  void Apply();
  platform::Vector2 Clamped(platform::Vector2 centre, platform::Vector2 size, platform::Vector2 area) const;

  platform::Vector2 authoredAnchor_;
  platform::Vector2 authoredPosition_;
  platform::Vector2 authoredSize_;
  bool authored_ = false;
  float scale_ = 1;
  std::optional<platform::Vector2> share_;
  platform::Vector2 appliedArea_{-1, -1};
  platform::Vector2 appliedCentre_;
  platform::Vector2 appliedSize_;
  platform::Vector2 moveFrom_;
};

}  // namespace ragdash
