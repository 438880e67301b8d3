#pragma once

// The inside of the OpenGL renderer, shared by the files it is written in: the renderer and its
// start (GlRenderer.cpp), the mesh batches and the 3D view (GlMeshPass.cpp), the shadow pass
// (GlShadowPass.cpp), the ground's effects (GlEffectsPass.cpp) and the interface pass
// (GlInterfacePass.cpp); the shader sources are in GlShaders. Only those files include it.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math/Color.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Vector2.h"
#include "platform/core/math/Vector3.h"
#include "platform/window/FontAtlas.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/MeshRenderer.h"
#include "platform/window/PrimitiveMesh.h"

namespace ragdash::platform {

struct AdvertOverlay;
class Engine;
class Image;
class SceneObject;
class TextLabel;
class Texture;
struct RenderView;

namespace gl {

// Column-major 4x4 matrix, as OpenGL takes it.
struct Mat4 {
  std::array<float, 16> m{};
  float& At(int row, int col) { return m[col * 4 + row]; }
};

inline Mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  // Camera space has x right, y up and z forward (the engine's convention), so depth grows with z.
  float f = 1.0f / std::tan(fovDegrees * std::numbers::pi_v<float> / 360.0f);
  Mat4 p;
  p.At(0, 0) = f / aspect;
  p.At(1, 1) = f;
  p.At(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
  p.At(2, 3) = -2 * farPlane * nearPlane / (farPlane - nearPlane);
  p.At(3, 2) = 1;
  return p;
}

inline Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
      r.At(row, col) = sum;
    }
  return r;
}

inline Mat4 ViewMatrix(Vector3 position, Quaternion rotation) {
  Vector3 right = rotation * Vector3::Right(), up = rotation * Vector3::Up(), forward = rotation * Vector3::Forward();
  Mat4 v;
  const Vector3 rows[3] = {right, up, forward};
  for (int r = 0; r < 3; ++r) {
    v.At(r, 0) = rows[r].x;
    v.At(r, 1) = rows[r].y;
    v.At(r, 2) = rows[r].z;
    v.At(r, 3) = -Vector3::Dot(rows[r], position);
  }
  v.At(3, 3) = 1;
  return v;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
};
GpuMesh Upload(const PrimitiveMesh& mesh);
void Release(GpuMesh& mesh);
GLuint UploadTexture(int width, int height, const std::uint8_t* pixels, bool alphaOnly);

// Where the 3D view is drawn before it is scaled onto the screen: lower resolution scales and
// multisampling both happen here. Without multisampling the view is drawn straight into the
// texture that is scaled onto the screen.
struct SceneTarget {
  GLuint fbo = 0, color = 0, depth = 0;      // drawn into, multisampled when samples > 0
  GLuint resolveFbo = 0, resolveColor = 0;   // single-sampled copy (a texture), drawn onto the screen
  int width = 0, height = 0, samples = -1;

  bool Multisampled() const { return samples > 0; }
  void Ensure(int w, int h, int wantedSamples) {
    if (w == width && h == height && wantedSamples == samples) return;
    Free();
    width = w;
    height = h;
    samples = wantedSamples;
    glGenTextures(1, &resolveColor);
    glBindTexture(GL_TEXTURE_2D, resolveColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (Multisampled()) {
      glGenRenderbuffers(1, &color);
      glBindRenderbuffer(GL_RENDERBUFFER, color);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
      glGenFramebuffers(1, &resolveFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    } else {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
      resolveFbo = fbo;
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void Free() {
    if (!fbo) return;
    if (resolveFbo != fbo) glDeleteFramebuffers(1, &resolveFbo);
    glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &resolveColor);
    *this = {};
  }
};

// Depth seen from the light, sampled with hardware comparison (and its 2x2 filtering).
struct ShadowMap {
  GLuint fbo = 0, depth = 0;
  int size = 0;

  void Ensure(int wanted) {
    if (wanted == size) return;
    Free();
    size = wanted;
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void Free() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (depth) glDeleteTextures(1, &depth);
    *this = {};
  }
};

struct UiVertex {
  float x, y, u, v, r, g, b, a;
  float mode;  // as the interface's fragment stage reads it
};

// Where an interface element's own space lands on the screen: its origin and the images of its
// unit axes (its transform's rotation and scale), worked out once for all its quads.
struct UiFrame {
  Vector3 origin, x, y;
  Vector2 At(float px, float py) const {
    Vector3 p = origin + x * px + y * py;
    return {p.x, p.y};
  }
};

// One drawn copy of a shape: the rows of its affine placement and its colour, as the vertex
// stage reads them.
struct Instance {
  float row0[4], row1[4], row2[4];
  float color[4];
};

struct Placed {
  int meshKey;
  float distance;  // from the camera
  Instance instance;
};

}  // namespace gl

struct GlRenderer::Impl {
  std::string assetsDir;
  GLuint meshProgram = 0, uiProgram = 0, depthProgram = 0, copyProgram = 0;
  gl::ShadowMap shadowMap;
  std::map<int, gl::GpuMesh> meshes;  // by kind; capsules by kind and length
  gl::SceneTarget target;
  GLint maxSamples = 0;
  // Kept between frames so that a frame makes no lists of its own.
  std::vector<MeshRenderer*> casters;  // every enabled mesh
  std::vector<MeshRenderer*> renderers;  // those drawn
  std::vector<MeshRenderer*> seeThrough;  // those drawn under half opacity, after the rest
  std::vector<gl::Placed> placed;             // this pass's instances, before sorting
  std::vector<gl::Instance> instances;        // this pass's instances, grouped by shape
  GLuint shadowInstanceVbo = 0, instanceVbo = 0;
  std::vector<SceneObject*> interfaceObjects;
  GLuint uiVao = 0, uiVbo = 0;
  std::unique_ptr<FontAtlas> font;
  // Each label's text as last laid out: most keep theirs frame after frame, and a layout is some
  // lists of its own. A label's address may come back on another one: the text, size and width
  // decide, so a stale entry is never taken for a wrong text.
  struct LabelLayout {
    std::string text;
    float pixelSize = 0, maxWidth = 0;
    FontAtlas::TextLayout layout;
    std::uint64_t drawnInPass = 0;
  };
  std::unordered_map<const TextLabel*, LabelLayout> labelLayouts;
  std::uint64_t interfacePasses = 0;
  GLuint fontTexture = 0;
  struct CachedTexture {
    GLuint id = 0;
    std::uint64_t revision = 0;
    std::weak_ptr<const Texture> owner;
  };
  std::map<const Texture*, CachedTexture> textures;
  std::map<std::string, GLuint> pictures;  // 0: the file could not be used
  std::vector<gl::UiVertex> batch;
  GLuint batchTexture = 0;  // the picture of the batch's mode 1 quads; 0 none yet
  int width = 1, height = 1;

  ~Impl() { ReleaseGpuObjects(true); }

  // The shaders, buffers and the font's texture; the rest (meshes, pictures, targets) is made
  // when first drawn. False with the reason in *error.
  bool CreateGpuObjects(std::string* error);
  // Lets go of every object of the context: deleted while it lives, only forgotten once the
  // browser has taken it away (its objects went with it).
  void ReleaseGpuObjects(bool contextAlive) {
    if (contextAlive) {
      for (auto& [key, mesh] : meshes) gl::Release(mesh);
      target.Free();
      shadowMap.Free();
      for (auto& [key, texture] : textures) glDeleteTextures(1, &texture.id);
      for (auto& [key, texture] : pictures)
        if (texture) glDeleteTextures(1, &texture);
      if (fontTexture) glDeleteTextures(1, &fontTexture);
      if (uiVbo) glDeleteBuffers(1, &uiVbo);
      if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
      if (shadowInstanceVbo) glDeleteBuffers(1, &shadowInstanceVbo);
      if (uiVao) glDeleteVertexArrays(1, &uiVao);
      for (GLuint program : {meshProgram, uiProgram, copyProgram, depthProgram})
        if (program) glDeleteProgram(program);
    }
    meshes.clear();
    target = {};
    shadowMap = {};
    textures.clear();
    pictures.clear();
    fontTexture = uiVbo = instanceVbo = shadowInstanceVbo = uiVao = 0;
    meshProgram = uiProgram = copyProgram = depthProgram = 0;
    batch.clear();
    batchTexture = 0;
  }

  // A shape and its level of detail in one number: the kind (capsules by kind and length) times
  // the levels, plus the level.
  static int MeshKey(MeshKind kind, float capsuleHeight, int detail = 0) {
    int shape = static_cast<int>(kind);
    if (kind == MeshKind::Capsule) shape = 100 + static_cast<int>(std::lround(std::clamp(capsuleHeight, 1.0f, 20.0f) * 20));
    if (kind == MeshKind::Box || kind == MeshKind::Plane) detail = 0;  // flat faces: one level
    return shape * PrimitiveMesh::kDetailLevels + detail;
  }
  const gl::GpuMesh& MeshFor(int key) {
    auto it = meshes.find(key);
    if (it == meshes.end()) {
      const int shape = key / PrimitiveMesh::kDetailLevels, detail = key % PrimitiveMesh::kDetailLevels;
      const MeshKind kind = shape >= 100 ? MeshKind::Capsule : static_cast<MeshKind>(shape);
      it = meshes.emplace(key, gl::Upload(PrimitiveMesh::Build(kind, shape >= 100 ? (shape - 100) / 20.0f : 2, detail))).first;
    }
    return it->second;
  }

  void Draw3D(Engine& engine, const RenderView& view);
  void DrawSky(const RenderView& view, int viewportWidth, int viewportHeight);
  // Fills the shadow map from the casters near the camera; returns the light's matrix.
  gl::Mat4 DrawShadowMap(const std::vector<MeshRenderer*>& renderers, const RenderView& view);
  // Adds one instance of a renderer's shape to `placed`.
  // `finest`: the finest level of detail it may get.
  void Place(const MeshRenderer& renderer, const RenderView& view, int finest = 0);
  void Place(int meshKey, Vector3 position, Quaternion rotation, Vector3 scale, Color color, float distance);
  // Draws what was placed: one instanced draw call per shape, each shape's instances nearest
  // first (so the depth test spares the pixels behind them), from `buffer`.
  void DrawPlaced(GLuint buffer);
  void CollectBlobShadows(Engine& engine, const RenderView& view, float drawDistance);
  // Tyre marks, sparks and dust: three instanced draws over the ground.
  void DrawEffects(Engine& engine, const RenderView& view, float drawDistance, GLint modeLocation);
  void DrawInterface(Engine& engine);
  void DrawImage(SceneObject& object, const Image& image);
  void DrawLabel(SceneObject& object, const TextLabel& label);
  static gl::UiFrame FrameOf(SceneObject& object);
  void Quad(const gl::UiFrame& frame, Vector2 min, Vector2 max, float u0, float v0, float u1, float v1, Color color,
            GLuint texture, int mode);
  // A rectangle in screen pixels (y up), not rotated.
  void ScreenQuad(Vector2 min, Vector2 max, float u0, float v0, float u1, float v1, Color color, GLuint texture,
                  int mode);
  void Push(const gl::UiVertex (&corners)[4], GLuint texture, int mode);
  void BeginInterface();
  void EndInterface();
  void DrawAdvert(const AdvertOverlay& advert);
  // One block of text centred on `centre`, wrapped to `maxWidth`.
  void ScreenText(const std::string& text, float pixelSize, Vector2 centre, float maxWidth, Color color);
  void Flush();
  GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
  GLuint PictureFor(const std::string& path);
};

}  // namespace ragdash::platform
