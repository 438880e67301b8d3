#include "platform/storage/SaveFlush.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace ragdash::platform {

void SaveFlush::Committed() {
#ifdef __EMSCRIPTEN__
  // Set up by the page script (src/platform/browser/page.js) when it mounted the save directory.
  EM_ASM({
    if (Module.ragdashFlushSaves) Module.ragdashFlushSaves();
  });
#endif
}

}  // namespace ragdash::platform
