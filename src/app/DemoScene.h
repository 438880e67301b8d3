#pragma once

namespace ragdash::platform {
class Scene;
}

namespace ragdash::app {

// A tiny scene that shows the engine running: a spinning marker, a task and a tween, each logging.
void BuildDemoScene(platform::Scene& scene);

}  // namespace ragdash::app
