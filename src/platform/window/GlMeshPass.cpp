// The renderer's mesh batches and 3D view: every mesh placed as an instance of its shape, one
// instanced draw per shape, the sky, the ground and the blob shadows, into the scene target.
#include "platform/window/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/render/VisibilitySystem.h"
#include "platform/window/BlobShadow.h"
#include "platform/window/GlShaders.h"
#include "platform/window/RenderView.h"

namespace ragdash::platform {
namespace gl {

// Turns mesh data into GPU buffers and draws one frame of the 3D view from them. Draw3D leads: it
// gathers the enabled meshes, has the shadow map filled, then draws sky, solid shapes, ground,
// blob shadows, see-through shapes and effects into an offscreen target that is finally copied to
// the screen. The passes share one list, `placed`: Place and CollectBlobShadows append to it, and
// DrawPlaced sorts, draws and empties it, so everything placed between two draws shares the same
// GL state. The uniforms and the blend and depth settings must therefore be set before each
// DrawPlaced call.
GpuMesh Upload(const PrimitiveMesh& mesh) {
  std::vector<float> interleaved;
  interleaved.reserve(mesh.positions.size() * 6);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    // Each position needs a normal at the same index; the normals' count is not checked.
    const Vector3 p = mesh.positions[i], n = mesh.normals[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  GpuMesh gpu;
  glGenVertexArrays(1, &gpu.vao);
  glBindVertexArray(gpu.vao);
  glGenBuffers(1, &gpu.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &gpu.ebo);
  // The vertex array records this binding, so it has to be made while `gpu.vao` is bound; the
  // instanced draw later finds its indices through the vertex array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  // A vertex is six floats, 24 bytes: the position at byte 0 and the normal at byte 12.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  gpu.count = static_cast<GLsizei>(mesh.indices.size());
  return gpu;
}

// Deletes the buffers and zeroes the struct. OpenGL ignores the name 0 when deleting, so releasing
// the same mesh twice does no harm.
void Release(GpuMesh& mesh) {
  glDeleteBuffers(1, &mesh.vbo);
  glDeleteBuffers(1, &mesh.ebo);
  glDeleteVertexArrays(1, &mesh.vao);
  mesh = {};
}

}  // namespace gl

using namespace gl;

// Builds the affine placement from the rotated unit axes, each stretched by its scale. The axes
// are the matrix's columns, but they are stored row by row with the position as the fourth column,
// as Instance lays them out. Nothing is drawn until DrawPlaced runs.
void GlRenderer::Impl::Place(int meshKey, Vector3 position, Quaternion rotation, Vector3 scale, Color color,
                             float distance) {
  const Vector3 x = rotation * Vector3::Right() * scale.x, y = rotation * Vector3::Up() * scale.y,
                z = rotation * Vector3::Forward() * scale.z;
  placed.push_back({meshKey, distance,
                    {{x.x, y.x, z.x, position.x}, {x.y, y.y, z.y, position.y}, {x.z, y.z, z.z, position.z},
                     {color.r, color.g, color.b, color.a}}});
}

void GlRenderer::Impl::Place(const MeshRenderer& renderer, const RenderView& view, int finest) {
  const Transform& transform = renderer.Object().GetTransform();
  Vector3 size = Vector3::Scale(renderer.Size(), transform.LossyScale());
  Vector3 position = transform.TransformPoint(renderer.Offset());
  const float distance = Vector3::Distance(position, view.position);
  // Round shapes that cover few pixels are drawn with fewer triangles: a fifth of the view's
  // height or more gets the full shape.
  const float extent = std::max({std::abs(size.x), std::abs(size.y), std::abs(size.z)});
  // The floor on the distance avoids a division by zero when the camera sits exactly at the
  // shape's centre.
  const float apparent = extent / std::max(distance, 1e-3f);
  // Level 0 is the finest, so the larger number wins and `finest` can only make a shape coarser. A
  // shape 2 units large gets level 0 at distance 8 (0.25), level 1 at 20 (0.1) and level 2 at 50
  // (0.04).
  const int detail = std::max(apparent > 0.2f ? 0 : apparent > 0.05f ? 1 : 2, finest);
  if (renderer.Mesh() == MeshKind::Capsule) {
    // A capsule's mesh is built for its ratio of length to width, so stretching does not flatten
    // its round ends. That is why the width also scales the y axis below. A size of 0.5 by 1 gives
    // length 2, and MeshKey turns that into shape 100 + 40 = 140. The floor keeps a zero width
    // from dividing by zero.
    float width = std::max(std::abs(size.x), 1e-4f);
    float length = std::abs(size.y) / width;
    Place(MeshKey(MeshKind::Capsule, length, detail), position, transform.Rotation(), {size.x, size.x, size.z},
          renderer.Color(), distance);
  } else {
    Place(MeshKey(renderer.Mesh(), 0, detail), position, transform.Rotation(), size, renderer.Color(), distance);
  }
}

void GlRenderer::Impl::DrawPlaced(GLuint buffer) {
  if (placed.empty()) return;
  std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
    return a.meshKey != b.meshKey ? a.meshKey < b.meshKey : a.distance < b.distance;
  });
  // Filled in the sorted order, so an index into `placed` is also the index of its instance in the
  // buffer.
  instances.clear();
  for (const Placed& p : placed) instances.push_back(p.instance);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
               GL_STREAM_DRAW);
  for (std::size_t first = 0; first < placed.size();) {
    std::size_t last = first;
    while (last < placed.size() && placed[last].meshKey == placed[first].meshKey) ++last;
    // May build and upload the mesh on first use, which binds other buffers and unbinds the vertex
    // array. Both bindings below must therefore come after this call.
    const GpuMesh& mesh = MeshFor(placed[first].meshKey);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(2 + i);
      // The run's start goes into the attribute offset, because the draw call itself counts
      // instances from 0. An Instance is 64 bytes, so for first = 3 and i = 2 the offset is 192 +
      // 32 = 224.
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(first * sizeof(Instance) + i * 4 * sizeof(float)));
      // Advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(2 + i, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(last - first));
    first = last;
  }
  glBindVertexArray(0);
  // The next pass appends to the same list, so leftovers would be drawn again with that pass's
  // settings.
  placed.clear();
}

// Places one flat dark plane per enabled blob within the draw distance; the caller sets up
// blending and draws them. At height 2 the strength is 0.25 and the plane is 1.3 times as large;
// from about height 3.9 the blob is skipped.
void GlRenderer::Impl::CollectBlobShadows(Engine& engine, const RenderView& view, float drawDistance) {
  for (BlobShadow* blob : BlobShadow::AllEnabled(engine)) {
    const Transform& transform = blob->Object().GetTransform();
    Vector3 position = transform.Position();
    const float distance = Vector3::Distance(position, view.position);
    if (distance > drawDistance) continue;
    const float height = std::max(position.y - view.groundHeight, 0.0f);
    // Fainter and a little wider the higher its object is.
    const float strength = 0.5f * std::clamp(1.0f - height / 4.0f, 0.0f, 1.0f);
    if (strength <= 0.01f) continue;
    Vector3 forward = transform.Rotation() * Vector3::Forward();
    // Only the heading is kept, so the shadow stays flat on the ground when its object pitches or
    // rolls.
    const float yaw = std::atan2(forward.x, forward.z) * 180.0f / std::numbers::pi_v<float>;
    const float grow = 1 + height * 0.15f;
    Place(MeshKey(MeshKind::Plane, 0), {position.x, view.groundHeight + 0.06f, position.z}, Quaternion::Euler(0, yaw, 0),
          {blob->Width() * grow, 1, blob->Length() * grow}, {0, 0, 0, strength}, distance);
  }
}

// Covers the viewport from the horizon up with two triangles; below it the cleared background
// stays. It leaves the depth test off and the interface program bound, so Draw3D sets its own
// state afterwards.
void GlRenderer::Impl::DrawSky(const RenderView& view, int viewportWidth, int viewportHeight) {
  // Where the horizon crosses the picture, from the camera's pitch: the background there (what
  // the fog fades to), the zenith colour at the top.
  const Vector3 forward = view.rotation * Vector3::Forward();
  // Positive when the camera looks down, which moves the horizon up the picture. The clamp keeps
  // the tangent below finite for a vertical view.
  const float pitch = std::asin(std::clamp(-forward.y, -0.99f, 0.99f));
  const float f = 1.0f / std::tan(view.fieldOfView * std::numbers::pi_v<float> / 360.0f);
  // With a 60 degree field of view `f` is about 1.73; looking down 10 degrees gives 0.31, a
  // horizon at about 65% of the height. The upper limit of 0.95 leaves a strip of gradient at the
  // top.
  const float horizonNdc = std::clamp(std::tan(pitch) * f, -1.0f, 0.95f);
  const auto w = static_cast<float>(viewportWidth), h = static_cast<float>(viewportHeight);
  const float horizon = (horizonNdc + 1) * 0.5f * h;
  const Color b = view.background, z = view.zenith;
  glDisable(GL_DEPTH_TEST);
  glUseProgram(uiProgram);
  glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), w, h);
  glBindVertexArray(uiVao);
  batch = {{0, horizon, 0, 0, b.r, b.g, b.b, 1, 0}, {w, horizon, 0, 0, b.r, b.g, b.b, 1, 0},
           {w, h, 0, 0, z.r, z.g, z.b, 1, 0},       {0, horizon, 0, 0, b.r, b.g, b.b, 1, 0},
           {w, h, 0, 0, z.r, z.g, z.b, 1, 0},       {0, h, 0, 0, z.r, z.g, z.b, 1, 0}};
  Flush();
  glBindVertexArray(0);
}

void GlRenderer::Impl::Draw3D(Engine& engine, const RenderView& view) {
  casters.clear();
  for (RendererBounds* bounds : RendererBounds::AllEnabled(engine))
    if (auto* renderer = dynamic_cast<MeshRenderer*>(bounds)) casters.push_back(renderer);
  // Stays all zeros when no shadow map is drawn; `uShadows` is then 0.
  Mat4 lightViewProjection;
  const bool shadows = view.shadows && !casters.empty();
  if (shadows) lightViewProjection = DrawShadowMap(casters, view);
  const float scale = std::clamp(view.resolutionScale, 0.1f, 1.0f);
  // A 1920 by 1080 window at scale 0.5 is drawn at 960 by 540. The lower bound of 1 keeps the
  // target from having an empty side.
  const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
  target.Ensure(w, h, std::clamp(view.antiAliasing, 0, static_cast<int>(maxSamples)));

  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glViewport(0, 0, w, h);
  // Clearing obeys the scissor rectangle, so it must be off for the black to reach the whole
  // target, including what lies outside the camera's viewport.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The camera's viewport rectangle, in normalised screen coordinates.
  const int vx = static_cast<int>(std::lround(view.viewport[0] * w));
  const int vy = static_cast<int>(std::lround(view.viewport[1] * h));
  const int vw = std::max(1, static_cast<int>(std::lround(view.viewport[2] * w)));
  const int vh = std::max(1, static_cast<int>(std::lround(view.viewport[3] * h)));
  glViewport(vx, vy, vw, vh);
  // The viewport does not limit glClear; the scissor keeps the background colour inside the
  // camera's rectangle.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glClearColor(view.background.r, view.background.g, view.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.skyGradient) DrawSky(view, vw, vh);

  // Keeps a tiny draw distance from pulling the far plane onto the near plane, where the
  // projection would divide by zero.
  const float drawDistance = std::max(view.drawDistance, view.nearPlane * 2);
  const float farPlane = std::min(view.farPlane, drawDistance);
  Mat4 viewProjection = Multiply(
      Perspective(view.fieldOfView, static_cast<float>(vw) / static_cast<float>(vh), view.nearPlane, farPlane),
      ViewMatrix(view.position, view.rotation));

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(meshProgram);
  glUniformMatrix4fv(glGetUniformLocation(meshProgram, "uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
  glUniform4f(glGetUniformLocation(meshProgram, "_LightDir"), view.lightDirection[0], view.lightDirection[1],
              view.lightDirection[2], view.lightDirection[3]);
  glUniform3f(glGetUniformLocation(meshProgram, "uCamera"), view.position.x, view.position.y, view.position.z);
  glUniform3f(glGetUniformLocation(meshProgram, "uFogColor"), view.background.r, view.background.g, view.background.b);
  glUniform1f(glGetUniformLocation(meshProgram, "uDrawDistance"), drawDistance);
  const GLint groundLocation = glGetUniformLocation(meshProgram, "uGround");

  glUniformMatrix4fv(glGetUniformLocation(meshProgram, "uLightViewProjection"), 1, GL_FALSE,
                     lightViewProjection.m.data());
  glUniform1i(glGetUniformLocation(meshProgram, "uShadows"), shadows ? 1 : 0);
  glUniform1f(glGetUniformLocation(meshProgram, "uShadowDistance"), view.shadowDistance);
  glUniform1i(glGetUniformLocation(meshProgram, "uShadowMap"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap.depth);
  // Back to unit 0, so that later texture bindings do not replace the shadow map on unit 1.
  glActiveTexture(GL_TEXTURE0);
  // Only what some camera may see (when the visibility pass runs) and what is not wholly
  // transparent; shadows come from casters out of view too.
  const bool seen = engine.FindSystem<VisibilitySystem>() != nullptr;
  renderers.clear();
  for (MeshRenderer* renderer : casters)
    if ((!seen || renderer->IsVisible()) && renderer->Color().a > 0) renderers.push_back(renderer);
  // This uniform picks the kind of surface for the draws that follow: 0 for shapes, 1 for the
  // ground, 2 for blob shadows.
  glUniform1i(groundLocation, 0);
  seeThrough.clear();
  for (MeshRenderer* renderer : renderers) {
    const Transform& transform = renderer->Object().GetTransform();
    Vector3 size = Vector3::Scale(renderer->Size(), transform.LossyScale());
    Vector3 position = transform.TransformPoint(renderer->Offset());
    // Wholly beyond the draw distance: the fog would hide it anyway.
    if (Vector3::Distance(position, view.position) - size.Length() * 0.5f > drawDistance) continue;
    // Held back until the solid shapes and the ground are drawn. An opacity of 0.5 or more stays
    // in this pass, where blending is off.
    if (renderer->Color().a < 0.5f) {
      seeThrough.push_back(renderer);
      continue;
    }
    Place(*renderer, view);
  }
  DrawPlaced(instanceVbo);
  // The ground last: what stands on it already covers much of it, and covered pixels are not shaded.
  if (!renderers.empty() && view.drawGround) {
    glUniform1i(groundLocation, 1);
    // The ground follows the camera in steps of 8 units: at x = 13 its centre is at 16.
    Vector3 centre{std::round(view.position.x / 8) * 8, view.groundHeight, std::round(view.position.z / 8) * 8};
    Place(MeshKey(MeshKind::Plane, 0), centre, Quaternion::Identity(), {drawDistance * 2, 1, drawDistance * 2},
          {view.groundColor.r, view.groundColor.g, view.groundColor.b, 1}, 0);
    DrawPlaced(instanceVbo);
  }
  // Tests the view's setting, not `shadows`: with shadow mapping on but no casters, no blobs are
  // drawn either.
  if (!view.shadows) {
    CollectBlobShadows(engine, view, drawDistance);
    if (!placed.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Blobs are still tested against the depth buffer but do not write to it, so overlapping
      // ones do not cut each other off.
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pulls the blobs towards the camera in depth, so they do not flicker against the ground
      // just below them.
      glPolygonOffset(-2, -2);
      glUniform1i(groundLocation, 2);
      DrawPlaced(instanceVbo);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }
  // See-through shapes (a ghost car) over everything solid, hiding nothing behind them.
  if (!seeThrough.empty()) {
    glUniform1i(groundLocation, 0);
    for (MeshRenderer* renderer : seeThrough) Place(*renderer, view);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawPlaced(instanceVbo);
    // Must be restored: the depth mask also governs glClear, and the next frame's depth clear
    // would otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (!renderers.empty()) DrawEffects(engine, view, drawDistance, groundLocation);
  glBindVertexArray(0);
  // The scissor would also clip the resolving blit and the copy to the screen below.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);

  // Resolve the samples, then stretch the picture over the whole screen (a textured quad: a
  // scaling blit is much slower on software renderers) with a program that only copies.
  if (target.Multisampled()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.resolveFbo);
    // Resolving samples needs equal source and destination sizes, so the scaling is left to the
    // quad. Without multisampling the scene is already in `resolveColor`.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glUseProgram(copyProgram);
  glUniform2f(glGetUniformLocation(copyProgram, "uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(glGetUniformLocation(copyProgram, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  const auto fw = static_cast<float>(width), fh = static_cast<float>(height);
  // Texture rows run bottom-up here (a drawn picture), unlike the interface's pictures.
  batch = {{0, 0, 0, 0, 1, 1, 1, 1, 1}, {fw, 0, 1, 0, 1, 1, 1, 1, 1}, {fw, fh, 1, 1, 1, 1, 1, 1, 1},
           {0, 0, 0, 0, 1, 1, 1, 1, 1}, {fw, fh, 1, 1, 1, 1, 1, 1, 1}, {0, fh, 0, 1, 1, 1, 1, 1, 1}};
  // The batch is filled by hand here, so its texture has to be set before Flush.
  batchTexture = target.resolveColor;
  Flush();
  glBindVertexArray(0);
}

}  // namespace ragdash::platform
