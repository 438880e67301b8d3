/*
 * Binds each quality setting to the name it is described by. Scene data authors these profiles, so
 * a setting left out here is not described, and a changed string no longer matches data using the
 * old one.
 */
#include "platform/core/reflect/TypeBuilder.h"
#include "platform/render/RenderQualityProfile.h"

namespace ragdash::platform {

void RenderQualityProfile::Describe(TypeBuilder<RenderQualityProfile>& t) {
  t.Field("name", &RenderQualityProfile::name)
      .Field("renderScale", &RenderQualityProfile::renderScale)
      .Field("antiAliasing", &RenderQualityProfile::antiAliasing)
      .Field("shadows", &RenderQualityProfile::shadows)
      .Field("shadowDistance", &RenderQualityProfile::shadowDistance)
      .Field("drawDistance", &RenderQualityProfile::drawDistance)
      .Field("effects", &RenderQualityProfile::effects);
}

}  // namespace ragdash::platform
