/*
 * Fills the global type registry with the engine layer's own behaviours, pairing each C++ type
 * with the string it is known by; the physics types come in through their own function.
 */
#include "platform/RegisterPlatformTypes.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/reflect/TypeRegistry.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/FollowCamera.h"
#include "platform/render/Particles.h"
#include "platform/render/RendererBounds.h"
#include "platform/render/SkidMarks.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Clickable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/VerticalLayout.h"
#include "platform/window/BlobShadow.h"
#include "platform/window/MeshRenderer.h"
#include "platform/window/SkyGradient.h"

namespace ragdash::platform {

void RegisterPlatformTypes() {
  auto& registry = TypeRegistry::Global();
  // The string is given separately from the template argument, so renaming a class leaves its
  // registered name unchanged, while editing the string changes the name a scene file has to use.
  registry.Register<TextLabel>("TextLabel");
  registry.Register<Image>("Image");
  registry.Register<Clickable>("Clickable");
  registry.Register<CanvasScaler>("CanvasScaler");
  registry.Register<Slider>("Slider");
  registry.Register<VerticalLayout>("VerticalLayout");
  registry.Register<AudioOutput>("AudioOutput");
  registry.Register<Camera>("Camera");
  registry.Register<Animator>("Animator");
  // Physics behaviours are listed in their own module; a new one belongs there, not here.
  RegisterPhysicsTypes();
  registry.Register<FollowCamera>("FollowCamera");
  registry.Register<RendererBounds>("RendererBounds");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<BlobShadow>("BlobShadow");
  registry.Register<SkidMarks>("SkidMarks");
  registry.Register<Particles>("Particles");
  registry.Register<SkyGradient>("SkyGradient");
}

}  // namespace ragdash::platform
