// The renderer's ground effects: tyre marks, dust and sparks in three instanced draws.
#include "platform/window/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "platform/core/time/Engine.h"
#include "platform/render/Particles.h"
#include "platform/render/SkidMarks.h"
#include "platform/window/RenderView.h"

namespace ragdash::platform {

using namespace gl;

// Marks, sparks and dust go through the same `placed` list in turn. Each kind has to be drawn
// before the next is placed, or its instances would get the wrong mode and blending.
void GlRenderer::Impl::DrawEffects(Engine& engine, const RenderView& view, float drawDistance, GLint modeLocation) {
  const double now = engine.Time().Time();
  // Marks are small: past this they are a few pixels and not worth their blending.
  const float markDistance = std::min(drawDistance, 150.0f);
  for (SkidMarks* marks : SkidMarks::AllEnabled(engine)) {
    for (const SkidMarks::Mark& mark : marks->Storage()) {
      const float strength = marks->StrengthAt(mark, now);
      // Nearly faded marks are skipped before any distance or angle is worked out.
      if (strength <= 0.01f) continue;
      const Vector3 middle = (mark.from + mark.to) * 0.5f;
      const float distance = Vector3::Distance(middle, view.position);
      if (distance > markDistance) continue;
      // The plane is stretched along this step: a mark 0.5 long and 0.2 wide is drawn 0.5 + 0.2 *
      // 0.6 = 0.62 long.
      const Vector3 along = mark.to - mark.from;
      // The heading is measured from +z towards +x, so a step along +x gives 90 degrees.
      const float yaw = std::atan2(along.x, along.z) * 180.0f / std::numbers::pi_v<float>;
      // A little longer than the step, so that the joints of a mark overlap.
      Place(MeshKey(MeshKind::Plane, 0), {middle.x, middle.y + 0.01f, middle.z}, Quaternion::Euler(0, yaw, 0),
            {mark.width, 1, along.Length() + mark.width * 0.6f}, {0.05f, 0.05f, 0.05f, 0.75f * strength}, distance);
    }
  }
  if (!placed.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Marks are still tested against depth but do not write it, so overlapping marks blend instead
    // of hiding one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the marks towards the viewer in depth, so they do not flicker against the ground they
    // lie almost level with.
    glPolygonOffset(-2, -2);
    glUniform1i(modeLocation, 4);
    DrawPlaced(instanceVbo);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Depth writes must be back on and blending off for the sparks, which are drawn opaque.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  const auto& all = Particles::AllEnabled(engine);
  if (all.empty()) return;
  for (const Particles* particles : all) {
    for (const Particles::Particle& p : particles->Live()) {
      if (p.kind != Particles::Kind::Spark) continue;
      const float distance = Vector3::Distance(p.position, view.position);
      if (distance > drawDistance) continue;
      const float speed = p.velocity.Length();
      // A spark at rest has no direction, and dividing by its speed would blow up, so it points
      // upwards.
      const Vector3 direction = speed > 1e-3f ? p.velocity * (1 / speed) : Vector3::Up();
      // Fade 1 gives the full colour and fade 0 half of it: the spark dims by colour, as its alpha
      // stays 1. Its size stretches it along its flight only.
      const float glow = 0.5f + 0.5f * Particles::Fade(p);
      Place(MeshKey(MeshKind::Box, 0), p.position, Quaternion::LookRotation(direction),
            {0.09f, 0.09f, Particles::SizeNow(p)}, {p.color.r * glow, p.color.g * glow, p.color.b * glow, 1}, distance);
    }
  }
  if (!placed.empty()) {
    glUniform1i(modeLocation, 5);
    DrawPlaced(instanceVbo);
  }
  // Dust faces the camera: a disc turned from the ground's plane into the picture's.
  const Quaternion facing = view.rotation * Quaternion::Euler(90, 0, 0);
  // A second walk over the same particles, because dust needs blending and another mode than the
  // sparks.
  for (const Particles* particles : all) {
    for (const Particles::Particle& p : particles->Live()) {
      if (p.kind != Particles::Kind::Dust) continue;
      const float distance = Vector3::Distance(p.position, view.position);
      if (distance > drawDistance) continue;
      const float size = Particles::SizeNow(p);
      // Dust thins out through its alpha, unlike the sparks.
      Place(MeshKey(MeshKind::Plane, 0), p.position, facing, {size, 1, size},
            {p.color.r, p.color.g, p.color.b, p.color.a * Particles::Fade(p)}, distance);
    }
  }
  if (!placed.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without this a near puff would write depth and cut its square out of puffs drawn after it.
    glDepthMask(GL_FALSE);
    glUniform1i(modeLocation, 3);
    DrawPlaced(instanceVbo);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

}  // namespace ragdash::platform
