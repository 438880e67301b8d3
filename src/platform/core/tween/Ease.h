#pragma once

namespace ragdash::platform {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
};

// The ease every tween gets unless told otherwise.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Maps linear progress t in [0, 1] to eased progress.
float ApplyEase(Ease ease, float t);

}  // namespace ragdash::platform
