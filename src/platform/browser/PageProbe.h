#pragma once

namespace ragdash::platform {

// What the page can ask the running game, for scripts driving the page (the browser tests):
// `ragdash_probe(path)` from JavaScript answers JSON with the active scene's name, the frames
// run so far, the input device's tilt and "Horizontal" axis and, when an object is at `path`
// (as Scene::Find takes it; the active scene first, then the persistent one), whether it is
// active, its text label's text, its rectangle on the canvas as drawn (pixels, from the top-left
// corner) and its world position and forward axis. The path "*" also lists every active
// control (clickable or slider) and every text shown, with their rectangles and the texts'
// drawn font sizes. `ragdash_probe_call(path, method)` calls a registered method (without an
// argument) of the first behaviour of the object at `path` that has one, as a button's click
// would; 1 when one did.
class PageProbe {
 public:
  static const char* Describe(const char* path);
  static bool Call(const char* path, const char* method);
};

}  // namespace ragdash::platform
