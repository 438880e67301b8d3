/*
 * Looks up the stored quality's preset through Settings and makes it active. Without a Settings
 * instance it logs an error and leaves the renderer alone.
 */
#include "frontend/StoredGraphicsPreset.h"

#include "data/DataManager.h"
#include "frontend/Settings.h"
#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/render/RenderQuality.h"

namespace ragdash {

void StoredGraphicsPreset::OnFirstFrame() {
  const Settings* settings = Settings::instance.Get();
  if (!settings) {
    platform::Log::Error("StoredGraphicsPreset needs the scene's Settings with the quality presets");
    return;
  }
  // A null profile means no valid quality is stored.
  if (const platform::RenderQualityProfile* profile = settings->ProfileFor(DataManager::Of(GetEngine()).Graphics()))
    platform::RenderQuality::Of(GetEngine()).SetActive(*profile);
}

}  // namespace ragdash
