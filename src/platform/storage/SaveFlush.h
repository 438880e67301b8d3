#pragma once

namespace ragdash::platform {

// After a committed write of saved data. On the desktop the file system keeps the file as it
// is written; in the browser saved files live in memory and this copies them to the page's
// IndexedDB store (in the background, one copy at a time, a later one following a running one).
class SaveFlush {
 public:
  static void Committed();
};

}  // namespace ragdash::platform
