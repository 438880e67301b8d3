#pragma once

#include <memory>
#include <string>

#include "platform/core/time/EngineSystem.h"
#include "platform/window/Screenshot.h"

namespace ragdash::platform {

// Draws the loaded scenes with OpenGL 3.3 core or OpenGL ES 3.0 (one set of shader sources),
// last in every frame: the main camera's view of the mesh renderers and a ground with toon
// shading, then the interface (images and text labels on rectangle transforms) on top. Needs
// the window's context to be current.
class GlRenderer : public EngineSystem {
 public:
  // Compiles the shaders and loads the font from `assetsDir`; nullptr with the reason in *error.
  static std::shared_ptr<GlRenderer> Create(const std::string& assetsDir, std::string* error);
  ~GlRenderer() override;

  void OnDraw(Engine& engine) override;
  // Makes every object of the context again: after the browser took the context away and gave it
  // back (`contextAlive` false: the old objects are gone with it), or to start afresh. False with
  // the reason in *error; the renderer draws nothing until a rebuild succeeds.
  bool RebuildGpuObjects(bool contextAlive, std::string* error);
  // The frame last drawn, read back from the drawing surface (before it is shown).
  Screenshot ReadFrame() const;

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  bool usable_ = true;
  bool contextLost_ = false;
};

}  // namespace ragdash::platform
