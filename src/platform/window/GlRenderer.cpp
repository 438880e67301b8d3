#include "platform/window/GlRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/time/Engine.h"
#include "platform/core/log/Log.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"
#include "platform/media/PictureDecoder.h"
#include "platform/media/Texture.h"
#include "platform/render/Particles.h"
#include "platform/render/SkidMarks.h"
#include "platform/render/VisibilitySystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/window/AdvertOverlay.h"
#include "platform/window/BlobShadow.h"
#include "platform/window/FontAtlas.h"
#include "platform/window/MeshRenderer.h"
#include "platform/window/PrimitiveMesh.h"
#include "platform/window/RenderView.h"

namespace ragdash::platform {
namespace {

// Column-major 4x4 matrix, as OpenGL takes it.
struct Mat4 {
  std::array<float, 16> m{};
  float& At(int row, int col) { return m[col * 4 + row]; }
};

Mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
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

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
      r.At(row, col) = sum;
    }
  return r;
}

Mat4 ViewMatrix(Vector3 position, Quaternion rotation) {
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

// Meshes are drawn instanced: each instance brings its placement (the rows of an affine matrix)
// and its colour, so a whole scene takes one draw call per kind of shape.
const char* kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLocal;
out vec4 vShadow;
flat out vec4 vColor;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec4 world = vec4(dot(aModel0, p), dot(aModel1, p), dot(aModel2, p), 1.0);
  // The columns are the rotated axes times their scales: dividing by the squared scales first
  // gives rotation times inverse scale, the normals' matrix.
  mat3 axes = mat3(vec3(aModel0.x, aModel1.x, aModel2.x), vec3(aModel0.y, aModel1.y, aModel2.y),
                   vec3(aModel0.z, aModel1.z, aModel2.z));
  vec3 squared = vec3(dot(axes[0], axes[0]), dot(axes[1], axes[1]), dot(axes[2], axes[2]));
  vNormal = axes * (aNormal / max(squared, vec3(1e-12)));
  vWorld = world.xyz;
  vLocal = aPosition;
  vShadow = uLightViewProjection * world;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

// Cartoon shading: the light's angle picks one of three flat tones, and a point the shadow map
// says is hidden from the light takes the shaded tone; far things fade into the sky. Mode 2 is a
// blob shadow: a soft dark oval on a plane, its strength in the colour's alpha; 3 a soft disc of
// colour (dust), 4 a strip soft at its sides (tyre marks), 5 unlit colour (sparks).
const char* kMeshFragment = R"(in vec3 vNormal;
in vec3 vWorld;
in vec3 vLocal;
in vec4 vShadow;
flat in vec4 vColor;
uniform vec4 _LightDir;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uDrawDistance;
uniform int uGround;
uniform int uShadows;
uniform float uShadowDistance;
uniform highp sampler2DShadow uShadowMap;
out vec4 fragColor;
void main() {
  float distance = length(vWorld - uCamera);
  float fog = smoothstep(uDrawDistance * 0.6, uDrawDistance, distance);
  if (uGround == 2) {
    float r = length(vLocal.xz) * 2.0;
    float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, r)) * (1.0 - fog);
    fragColor = vec4(0.0, 0.0, 0.0, a);
    return;
  }
  if (uGround == 3) {
    float r = length(vLocal.xz) * 2.0;
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a * (1.0 - smoothstep(0.15, 1.0, r)) * (1.0 - fog));
    return;
  }
  if (uGround == 4) {
    float across = 1.0 - smoothstep(0.45, 1.0, abs(vLocal.x) * 2.0);
    float along = 1.0 - smoothstep(0.8, 1.0, abs(vLocal.z) * 2.0);
    fragColor = vec4(vColor.rgb, vColor.a * across * along * (1.0 - fog));
    return;
  }
  if (uGround == 5) {
    fragColor = vec4(mix(vColor.rgb, uFogColor, fog), 1.0);
    return;
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing && uGround == 0) n = -n;
  vec3 light = length(_LightDir.xyz) > 0.0 ? normalize(_LightDir.xyz) : vec3(0.0, 1.0, 0.0);
  float d = dot(n, light);
  float lit = 1.0;
  if (uShadows != 0 && d > 0.0 && distance < uShadowDistance) {
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
      float bias = 0.0008 + 0.0025 * (1.0 - d);
      lit = texture(uShadowMap, vec3(s.xy, s.z - bias));
      lit = mix(lit, 1.0, smoothstep(uShadowDistance * 0.85, uShadowDistance, distance));
    }
  }
  float tone = mix(0.55, 0.8, smoothstep(-0.02, 0.02, d) * lit);
  tone = mix(tone, 1.0, smoothstep(0.48, 0.52, d) * lit);
  // A little light from the sky keeps faces apart on the shaded side.
  tone += 0.06 * n.y + 0.05 * abs(n.x);
  vec3 base = vColor.rgb;
  if (uGround != 0) {
    vec2 cell = floor(vWorld.xz / 4.0);
    base *= mod(cell.x + cell.y, 2.0) < 0.5 ? 1.0 : 0.9;
  }
  fragColor = vec4(mix(base * tone, uFogColor, fog), vColor.a);
}
)";

// Depth from the light for the shadow map; the fragment stage writes nothing of its own.
const char* kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
uniform mat4 uLightViewProjection;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  gl_Position = uLightViewProjection * vec4(dot(aModel0, p), dot(aModel1, p), dot(aModel2, p), 1.0);
}
)";

const char* kDepthFragment = R"(void main() {
}
)";

const char* kUiVertex = R"(layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each vertex says what it draws, so plain rectangles, text and one picture share a draw call.
// Mode 0: plain colour; 1: a picture tinted by the colour; 2: font coverage in the red channel.
// The sampling rates are taken before the branch, where they are defined for every pixel.
const char* kUiFragment = R"(in vec2 vUv;
in vec4 vColor;
flat in float vMode;
uniform sampler2D uTexture;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  vec2 dx = dFdx(vUv), dy = dFdy(vUv);
  if (vMode > 1.5) fragColor = vec4(vColor.rgb, vColor.a * textureGrad(uFont, vUv, dx, dy).r);
  else if (vMode > 0.5) fragColor = textureGrad(uTexture, vUv, dx, dy) * vColor;
  else fragColor = vColor;
}
)";

// The drawn 3D view onto the screen: a picture as it is.
const char* kCopyFragment = R"(in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv);
}
)";

// One source for both kinds of context: desktop OpenGL 3.3 and OpenGL ES 3.0 (WebGL2) differ
// only in the version line and ES's required precisions.
const char* ShaderPrelude() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (version != nullptr && std::string_view(version).starts_with("OpenGL ES"))
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  return "#version 330 core\n";
}

GLuint CompileShader(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  const char* parts[] = {ShaderPrelude(), source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return shader;
}

GLuint LinkProgram(const char* vertex, const char* fragment) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex);
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
  return program;
}

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
};

GpuMesh Upload(const PrimitiveMesh& mesh) {
  std::vector<float> interleaved;
  interleaved.reserve(mesh.positions.size() * 6);
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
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
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  gpu.count = static_cast<GLsizei>(mesh.indices.size());
  return gpu;
}

void Release(GpuMesh& mesh) {
  glDeleteBuffers(1, &mesh.vbo);
  glDeleteBuffers(1, &mesh.ebo);
  glDeleteVertexArrays(1, &mesh.vao);
  mesh = {};
}

GLuint UploadTexture(int width, int height, const std::uint8_t* pixels, bool alphaOnly) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, width, height, 0, alphaOnly ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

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

// Texels of the shadow map for the width it covers: at most 7.5 cm each (enough for flat toon
// shadows, and a software renderer's frame budget), a power of two, no more than a phone's GPU
// takes without trouble. A longer shadow distance buys a larger map.
int ShadowMapSize(float coveredWidth) {
  int size = 256;
  while (size < 2048 && static_cast<float>(size) * 0.075f < coveredWidth) size *= 2;
  return size;
}

// An orthographic view along the light, centred on `centre`, covering a square of 2 * radius;
// the centre is snapped to whole texels so shadow edges stay put as the camera moves.
Mat4 LightViewProjection(Vector3 towardsLight, Vector3 centre, float radius, float depthRange, int texels) {
  Vector3 forward = (towardsLight * -1.0f).Normalized();
  Vector3 helper = std::abs(forward.y) > 0.99f ? Vector3::Forward() : Vector3::Up();
  Vector3 right = Vector3::Cross(helper, forward).Normalized();
  Vector3 up = Vector3::Cross(forward, right);
  const float texel = 2 * radius / static_cast<float>(texels);
  float cx = std::round(Vector3::Dot(right, centre) / texel) * texel;
  float cy = std::round(Vector3::Dot(up, centre) / texel) * texel;
  float cz = Vector3::Dot(forward, centre);
  Mat4 m;
  const Vector3 rows[3] = {right, up, forward};
  const float offsets[3] = {cx, cy, cz};
  const float scales[3] = {1 / radius, 1 / radius, 1 / depthRange};
  for (int r = 0; r < 3; ++r) {
    m.At(r, 0) = rows[r].x * scales[r];
    m.At(r, 1) = rows[r].y * scales[r];
    m.At(r, 2) = rows[r].z * scales[r];
    m.At(r, 3) = -offsets[r] * scales[r];
  }
  m.At(3, 3) = 1;
  return m;
}

const Color kAdvertBackground{0.03f, 0.04f, 0.07f, 1};
const Color kAdvertPanel{0.12f, 0.14f, 0.2f, 1};
const Color kAdvertAccent{0.96f, 0.76f, 0.12f, 1};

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

void CollectDepthFirst(SceneObject& object, std::vector<SceneObject*>& out) {
  if (object.IsDestroyed() || !object.ActiveSelf()) return;
  out.push_back(&object);
  for (std::size_t i = 0, n = object.ChildCount(); i < n; ++i) CollectDepthFirst(*object.Child(i), out);
}

// A software renderer allocates and frees blocks of some megabytes for every frame. By default
// the C library hands such blocks back to the system at once, and every frame pays again for
// the fresh pages (a third of the drawing thread's time); kept, they are reused.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace

struct GlRenderer::Impl {
  std::string assetsDir;
  GLuint meshProgram = 0, uiProgram = 0, depthProgram = 0, copyProgram = 0;
  ShadowMap shadowMap;
  std::map<int, GpuMesh> meshes;  // by kind; capsules by kind and length
  SceneTarget target;
  GLint maxSamples = 0;
  // Kept between frames so that a frame makes no lists of its own.
  std::vector<MeshRenderer*> casters;  // every enabled mesh
  std::vector<MeshRenderer*> renderers;  // those drawn
  std::vector<Placed> placed;             // this pass's instances, before sorting
  std::vector<Instance> instances;        // this pass's instances, grouped by shape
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
  std::vector<UiVertex> batch;
  GLuint batchTexture = 0;  // the picture of the batch's mode 1 quads; 0 none yet
  int width = 1, height = 1;

  ~Impl() {
    for (auto& [key, mesh] : meshes) Release(mesh);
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
    if (meshProgram) glDeleteProgram(meshProgram);
    if (uiProgram) glDeleteProgram(uiProgram);
    if (copyProgram) glDeleteProgram(copyProgram);
    if (depthProgram) glDeleteProgram(depthProgram);
  }

  // A shape and its level of detail in one number: the kind (capsules by kind and length) times
  // the levels, plus the level.
  static int MeshKey(MeshKind kind, float capsuleHeight, int detail = 0) {
    int shape = static_cast<int>(kind);
    if (kind == MeshKind::Capsule) shape = 100 + static_cast<int>(std::lround(std::clamp(capsuleHeight, 1.0f, 20.0f) * 20));
    if (kind == MeshKind::Box || kind == MeshKind::Plane) detail = 0;  // flat faces: one level
    return shape * PrimitiveMesh::kDetailLevels + detail;
  }
  const GpuMesh& MeshFor(int key) {
    auto it = meshes.find(key);
    if (it == meshes.end()) {
      const int shape = key / PrimitiveMesh::kDetailLevels, detail = key % PrimitiveMesh::kDetailLevels;
      const MeshKind kind = shape >= 100 ? MeshKind::Capsule : static_cast<MeshKind>(shape);
      it = meshes.emplace(key, Upload(PrimitiveMesh::Build(kind, shape >= 100 ? (shape - 100) / 20.0f : 2, detail))).first;
    }
    return it->second;
  }

  void Draw3D(Engine& engine, const RenderView& view);
  void DrawSky(const RenderView& view, int viewportWidth, int viewportHeight);
  // Fills the shadow map from the casters near the camera; returns the light's matrix.
  Mat4 DrawShadowMap(const std::vector<MeshRenderer*>& renderers, const RenderView& view);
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
  static UiFrame FrameOf(SceneObject& object);
  void Quad(const UiFrame& frame, Vector2 min, Vector2 max, float u0, float v0, float u1, float v1, Color color,
            GLuint texture, int mode);
  // A rectangle in screen pixels (y up), not rotated.
  void ScreenQuad(Vector2 min, Vector2 max, float u0, float v0, float u1, float v1, Color color, GLuint texture,
                  int mode);
  void Push(const UiVertex (&corners)[4], GLuint texture, int mode);
  void BeginInterface();
  void EndInterface();
  void DrawAdvert(const AdvertOverlay& advert);
  // One block of text centred on `centre`, wrapped to `maxWidth`.
  void ScreenText(const std::string& text, float pixelSize, Vector2 centre, float maxWidth, Color color);
  void Flush();
  GLuint TextureFor(const std::shared_ptr<const Texture>& texture);
  GLuint PictureFor(const std::string& path);
};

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
  const float apparent = extent / std::max(distance, 1e-3f);
  const int detail = std::max(apparent > 0.2f ? 0 : apparent > 0.05f ? 1 : 2, finest);
  if (renderer.Mesh() == MeshKind::Capsule) {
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
  instances.clear();
  for (const Placed& p : placed) instances.push_back(p.instance);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
               GL_STREAM_DRAW);
  for (std::size_t first = 0; first < placed.size();) {
    std::size_t last = first;
    while (last < placed.size() && placed[last].meshKey == placed[first].meshKey) ++last;
    const GpuMesh& mesh = MeshFor(placed[first].meshKey);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint i = 0; i < 4; ++i) {
      glEnableVertexAttribArray(2 + i);
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(first * sizeof(Instance) + i * 4 * sizeof(float)));
      glVertexAttribDivisor(2 + i, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(last - first));
    first = last;
  }
  glBindVertexArray(0);
  placed.clear();
}

Mat4 GlRenderer::Impl::DrawShadowMap(const std::vector<MeshRenderer*>& renderers, const RenderView& view) {
  // The map covers a disc ahead of the camera that reaches the shadow distance.
  const float reach = view.shadowDistance;
  Vector3 ahead = view.rotation * Vector3::Forward();
  ahead.y = 0;
  ahead = ahead.Length() > 1e-3f ? ahead.Normalized() : Vector3::Forward();
  const float radius = reach * 0.62f;
  Vector3 centre = view.position + ahead * (reach * 0.42f);
  centre.y = view.groundHeight;
  const int texels = ShadowMapSize(2 * radius);
  const Vector3 towardsLight =
      Vector3{view.lightDirection[0], view.lightDirection[1], view.lightDirection[2]}.Length() > 0
          ? Vector3{view.lightDirection[0], view.lightDirection[1], view.lightDirection[2]}
          : Vector3::Up();
  const float depthRange = radius + 80;
  Mat4 light = LightViewProjection(towardsLight, centre, radius, depthRange, texels);

  shadowMap.Ensure(texels);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo);
  glViewport(0, 0, texels, texels);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depthProgram);
  glUniformMatrix4fv(glGetUniformLocation(depthProgram, "uLightViewProjection"), 1, GL_FALSE, light.m.data());
  for (MeshRenderer* renderer : renderers) {
    // Flat planes are roads and water: they take shadows but throw none worth the cost.
    if (!renderer->Enabled() || renderer->Mesh() == MeshKind::Plane || renderer->Color().a < 0.5f) continue;
    const Transform& transform = renderer->Object().GetTransform();
    Vector3 size = Vector3::Scale(renderer->Size(), transform.LossyScale());
    Vector3 position = transform.TransformPoint(renderer->Offset());
    Vector3 flat = position - centre;
    flat.y = 0;
    // A shadow falls a little beyond its caster's footprint, by its height and the light's slant.
    if (flat.Length() - size.Length() * 0.5f - std::max(position.y - view.groundHeight, 0.0f) > radius * 1.5f) continue;
    // An outline in texels of several centimetres needs no more than the middle level.
    Place(*renderer, view, 1);
  }
  DrawPlaced(shadowInstanceVbo);
  return light;
}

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
    const float yaw = std::atan2(forward.x, forward.z) * 180.0f / std::numbers::pi_v<float>;
    const float grow = 1 + height * 0.15f;
    Place(MeshKey(MeshKind::Plane, 0), {position.x, view.groundHeight + 0.06f, position.z}, Quaternion::Euler(0, yaw, 0),
          {blob->Width() * grow, 1, blob->Length() * grow}, {0, 0, 0, strength}, distance);
  }
}

void GlRenderer::Impl::DrawEffects(Engine& engine, const RenderView& view, float drawDistance, GLint modeLocation) {
  const double now = engine.Time().Time();
  // Marks are small: past this they are a few pixels and not worth their blending.
  const float markDistance = std::min(drawDistance, 150.0f);
  for (SkidMarks* marks : SkidMarks::AllEnabled(engine)) {
    for (const SkidMarks::Mark& mark : marks->Storage()) {
      const float strength = marks->StrengthAt(mark, now);
      if (strength <= 0.01f) continue;
      const Vector3 middle = (mark.from + mark.to) * 0.5f;
      const float distance = Vector3::Distance(middle, view.position);
      if (distance > markDistance) continue;
      const Vector3 along = mark.to - mark.from;
      const float yaw = std::atan2(along.x, along.z) * 180.0f / std::numbers::pi_v<float>;
      // A little longer than the step, so that the joints of a mark overlap.
      Place(MeshKey(MeshKind::Plane, 0), {middle.x, middle.y + 0.01f, middle.z}, Quaternion::Euler(0, yaw, 0),
            {mark.width, 1, along.Length() + mark.width * 0.6f}, {0.05f, 0.05f, 0.05f, 0.75f * strength}, distance);
    }
  }
  if (!placed.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    glUniform1i(modeLocation, 4);
    DrawPlaced(instanceVbo);
    glDisable(GL_POLYGON_OFFSET_FILL);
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
      const Vector3 direction = speed > 1e-3f ? p.velocity * (1 / speed) : Vector3::Up();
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
  for (const Particles* particles : all) {
    for (const Particles::Particle& p : particles->Live()) {
      if (p.kind != Particles::Kind::Dust) continue;
      const float distance = Vector3::Distance(p.position, view.position);
      if (distance > drawDistance) continue;
      const float size = Particles::SizeNow(p);
      Place(MeshKey(MeshKind::Plane, 0), p.position, facing, {size, 1, size},
            {p.color.r, p.color.g, p.color.b, p.color.a * Particles::Fade(p)}, distance);
    }
  }
  if (!placed.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUniform1i(modeLocation, 3);
    DrawPlaced(instanceVbo);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

void GlRenderer::Impl::DrawSky(const RenderView& view, int viewportWidth, int viewportHeight) {
  // Where the horizon crosses the picture, from the camera's pitch: the background there (what
  // the fog fades to), the zenith colour at the top.
  const Vector3 forward = view.rotation * Vector3::Forward();
  const float pitch = std::asin(std::clamp(-forward.y, -0.99f, 0.99f));
  const float f = 1.0f / std::tan(view.fieldOfView * std::numbers::pi_v<float> / 360.0f);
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
  Mat4 lightViewProjection;
  const bool shadows = view.shadows && !casters.empty();
  if (shadows) lightViewProjection = DrawShadowMap(casters, view);
  const float scale = std::clamp(view.resolutionScale, 0.1f, 1.0f);
  const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
  target.Ensure(w, h, std::clamp(view.antiAliasing, 0, static_cast<int>(maxSamples)));

  glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The camera's viewport rectangle, in normalised screen coordinates.
  const int vx = static_cast<int>(std::lround(view.viewport[0] * w));
  const int vy = static_cast<int>(std::lround(view.viewport[1] * h));
  const int vw = std::max(1, static_cast<int>(std::lround(view.viewport[2] * w)));
  const int vh = std::max(1, static_cast<int>(std::lround(view.viewport[3] * h)));
  glViewport(vx, vy, vw, vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glClearColor(view.background.r, view.background.g, view.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (view.skyGradient) DrawSky(view, vw, vh);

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
  glActiveTexture(GL_TEXTURE0);
  // Only what some camera may see (when the visibility pass runs) and what is not wholly
  // transparent; shadows come from casters out of view too.
  const bool seen = engine.FindSystem<VisibilitySystem>() != nullptr;
  renderers.clear();
  for (MeshRenderer* renderer : casters)
    if ((!seen || renderer->IsVisible()) && renderer->Color().a > 0) renderers.push_back(renderer);
  glUniform1i(groundLocation, 0);
  for (MeshRenderer* renderer : renderers) {
    const Transform& transform = renderer->Object().GetTransform();
    Vector3 size = Vector3::Scale(renderer->Size(), transform.LossyScale());
    Vector3 position = transform.TransformPoint(renderer->Offset());
    // Wholly beyond the draw distance: the fog would hide it anyway.
    if (Vector3::Distance(position, view.position) - size.Length() * 0.5f > drawDistance) continue;
    Place(*renderer, view);
  }
  DrawPlaced(instanceVbo);
  // The ground last: what stands on it already covers much of it, and covered pixels are not shaded.
  if (!renderers.empty() && view.drawGround) {
    glUniform1i(groundLocation, 1);
    Vector3 centre{std::round(view.position.x / 8) * 8, view.groundHeight, std::round(view.position.z / 8) * 8};
    Place(MeshKey(MeshKind::Plane, 0), centre, Quaternion::Identity(), {drawDistance * 2, 1, drawDistance * 2},
          {view.groundColor.r, view.groundColor.g, view.groundColor.b, 1}, 0);
    DrawPlaced(instanceVbo);
  }
  if (!view.shadows) {
    CollectBlobShadows(engine, view, drawDistance);
    if (!placed.empty()) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-2, -2);
      glUniform1i(groundLocation, 2);
      DrawPlaced(instanceVbo);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }
  if (!renderers.empty()) DrawEffects(engine, view, drawDistance, groundLocation);
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);

  // Resolve the samples, then stretch the picture over the whole screen (a textured quad: a
  // scaling blit is much slower on software renderers) with a program that only copies.
  if (target.Multisampled()) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.resolveFbo);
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
  batchTexture = target.resolveColor;
  Flush();
  glBindVertexArray(0);
}

GLuint GlRenderer::Impl::TextureFor(const std::shared_ptr<const Texture>& texture) {
  CachedTexture& cached = textures[texture.get()];
  if (cached.id && (cached.owner.lock() != texture || cached.revision != texture->Revision())) {
    glDeleteTextures(1, &cached.id);
    cached.id = 0;
  }
  if (!cached.id) {
    cached.id = UploadTexture(texture->Width(), texture->Height(), texture->Pixels().data(), false);
    cached.revision = texture->Revision();
    cached.owner = texture;
  }
  return cached.id;
}

GLuint GlRenderer::Impl::PictureFor(const std::string& path) {
  auto it = pictures.find(path);
  if (it != pictures.end()) return it->second;
  GLuint id = 0;
  std::string file = assetsDir.empty() ? path : assetsDir + "/" + path;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DecodedPicture picture = PictureDecoder().Decode(bytes);
  if (!in && bytes.empty()) {
    Log::ErrorFormat("cannot read picture {0}", file);
  } else if (!picture.ok) {
    Log::ErrorFormat("picture {0}: {1}", file, picture.error);
  } else {
    id = UploadTexture(picture.width, picture.height, picture.rgba.data(), false);
  }
  pictures.emplace(path, id);
  return id;
}

void GlRenderer::Impl::Flush() {
  if (batch.empty()) return;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(UiVertex)), batch.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.size()));
  batch.clear();
  batchTexture = 0;
}

void GlRenderer::Impl::Push(const UiVertex (&corners)[4], GLuint texture, int mode) {
  // Only another picture ends a batch: plain quads and text go with anything.
  if (mode == 1) {
    if (batchTexture != 0 && texture != batchTexture) Flush();
    batchTexture = texture;
  }
  const UiVertex &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
  batch.insert(batch.end(), {a, b, c, a, c, d});
}

void GlRenderer::Impl::ScreenQuad(Vector2 min, Vector2 max, float u0, float v0, float u1, float v1, Color color,
                                  GLuint texture, int mode) {
  const auto m = static_cast<float>(mode);
  const UiVertex corners[4] = {{min.x, min.y, u0, v1, color.r, color.g, color.b, color.a, m},
                               {max.x, min.y, u1, v1, color.r, color.g, color.b, color.a, m},
                               {max.x, max.y, u1, v0, color.r, color.g, color.b, color.a, m},
                               {min.x, max.y, u0, v0, color.r, color.g, color.b, color.a, m}};
  Push(corners, texture, mode);
}

UiFrame GlRenderer::Impl::FrameOf(SceneObject& object) {
  // The element's own space has its origin at its pivot; its transform places it, so that
  // rotation and scale apply.
  const Transform& transform = object.GetTransform();
  const Vector3 origin = transform.TransformPoint({0, 0, 0});
  return {origin, transform.TransformPoint({1, 0, 0}) - origin, transform.TransformPoint({0, 1, 0}) - origin};
}

void GlRenderer::Impl::Quad(const UiFrame& frame, Vector2 min, Vector2 max, float u0, float v0, float u1, float v1,
                            Color color, GLuint texture, int mode) {
  const auto m = static_cast<float>(mode);
  auto corner = [&](float x, float y, float u, float v) {
    Vector2 p = frame.At(x, y);
    return UiVertex{p.x, p.y, u, v, color.r, color.g, color.b, color.a, m};
  };
  const UiVertex corners[4] = {corner(min.x, min.y, u0, v1), corner(max.x, min.y, u1, v1),
                               corner(max.x, max.y, u1, v0), corner(min.x, max.y, u0, v0)};
  // Wholly off the screen: nothing to draw.
  auto all = [&](auto outside) {
    for (const UiVertex& v : corners)
      if (!outside(v)) return false;
    return true;
  };
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  if (all([](const UiVertex& v) { return v.x < 0; }) || all([&](const UiVertex& v) { return v.x > w; }) ||
      all([](const UiVertex& v) { return v.y < 0; }) || all([&](const UiVertex& v) { return v.y > h; }))
    return;
  Push(corners, texture, mode);
}

void GlRenderer::Impl::DrawImage(SceneObject& object, const Image& image) {
  const RectTransform& rect = *object.GetRectTransform();
  Vector2 size = rect.Size();
  Vector2 min = -Vector2::Scale(size, rect.Pivot());
  Vector2 max = min + size;
  const UiFrame frame = FrameOf(object);
  if (const auto& sprite = image.Sprite(); sprite && sprite->SourceTexture()) {
    TextureRect uv = sprite->UvRect();
    Quad(frame, min, max, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, image.Color(),
         TextureFor(sprite->SourceTexture()), 1);
  } else if (!image.PicturePath().empty() && PictureFor(image.PicturePath())) {
    Quad(frame, min, max, 0, 0, 1, 1, image.Color(), PictureFor(image.PicturePath()), 1);
  } else {
    Quad(frame, min, max, 0, 0, 1, 1, image.Color(), 0, 0);
  }
}

void GlRenderer::Impl::DrawLabel(SceneObject& object, const TextLabel& label) {
  if (!font || label.Text().empty() || label.FontSize() <= 0) return;
  const RectTransform& rect = *object.GetRectTransform();
  Vector2 size = rect.Size();
  LabelLayout& cached = labelLayouts[&label];
  if (cached.drawnInPass == 0 || cached.text != label.Text() || cached.pixelSize != label.FontSize() ||
      cached.maxWidth != size.x) {
    cached.text = label.Text();
    cached.pixelSize = label.FontSize();
    cached.maxWidth = size.x;
    cached.layout = font->Layout(cached.text, cached.pixelSize, cached.maxWidth);
  }
  cached.drawnInPass = interfacePasses;
  const FontAtlas::TextLayout& layout = cached.layout;
  // The block is centred in the rectangle.
  Vector2 centre = Vector2::Scale(size, Vector2{0.5f, 0.5f} - rect.Pivot());
  float left = centre.x - layout.size.x / 2, top = centre.y + layout.size.y / 2;
  const UiFrame frame = FrameOf(object);
  // The rim first: the letters drawn in its colour shifted eight ways, the text over them.
  const float rim = label.OutlineWidth();
  if (rim > 0 && label.OutlineColor().a > 0) {
    Color shade = label.OutlineColor();
    shade.a *= label.Color().a;
    constexpr float kDiagonal = 0.7071f;
    const Vector2 shifts[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal},
                               {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
    for (const Vector2& shift : shifts) {
      const float dx = shift.x * rim, dy = shift.y * rim;
      for (const auto& q : layout.quads)
        Quad(frame, {left + q.x0 + dx, top - q.y1 + dy}, {left + q.x1 + dx, top - q.y0 + dy}, q.u0, q.v0, q.u1, q.v1,
             shade, fontTexture, 2);
    }
  }
  for (const auto& q : layout.quads)
    Quad(frame, {left + q.x0, top - q.y1}, {left + q.x1, top - q.y0}, q.u0, q.v0, q.u1, q.v1, label.Color(),
         fontTexture, 2);
}

void GlRenderer::Impl::DrawInterface(Engine& engine) {
  std::vector<SceneObject*>& objects = interfaceObjects;
  objects.clear();
  ++interfacePasses;
  engine.ActiveScene().ForEachRoot([&](SceneObject& root) { CollectDepthFirst(root, objects); });
  engine.PersistentScene().ForEachRoot([&](SceneObject& root) { CollectDepthFirst(root, objects); });

  BeginInterface();
  for (SceneObject* object : objects) {
    if (!object->GetRectTransform()) continue;
    object->ForEachBehaviour([&](Behaviour& behaviour) {
      if (!behaviour.Enabled()) return;  // the object and its parents are active: collected so
      if (auto* image = dynamic_cast<Image*>(&behaviour)) {
        if (image->Color().a > 0) DrawImage(*object, *image);
      } else if (auto* label = dynamic_cast<TextLabel*>(&behaviour)) {
        if (label->Color().a > 0) DrawLabel(*object, *label);
      }
    });
  }
  EndInterface();

  // Layouts of labels not drawn for a while (gone, or hidden) are let go.
  if (interfacePasses % 120 == 0)
    std::erase_if(labelLayouts, [this](const auto& entry) { return entry.second.drawnInPass + 120 < interfacePasses; });

  // Textures whose pictures are gone are freed.
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

void GlRenderer::Impl::BeginInterface() {
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram);
  glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(glGetUniformLocation(uiProgram, "uTexture"), 0);
  glUniform1i(glGetUniformLocation(uiProgram, "uFont"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
}

void GlRenderer::Impl::EndInterface() {
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void GlRenderer::Impl::ScreenText(const std::string& text, float pixelSize, Vector2 centre, float maxWidth,
                                  Color color) {
  if (!font || text.empty()) return;
  FontAtlas::TextLayout layout = font->Layout(text, pixelSize, maxWidth);
  const float left = centre.x - layout.size.x / 2, top = centre.y + layout.size.y / 2;
  for (const auto& q : layout.quads)
    ScreenQuad({left + q.x0, top - q.y1}, {left + q.x1, top - q.y0}, q.u0, q.v0, q.u1, q.v1, color, fontTexture, 2);
}

void GlRenderer::Impl::DrawAdvert(const AdvertOverlay& advert) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  const float unit = std::min(w, h);
  BeginInterface();
  // Opaque: the game under an advert is not seen, as with a real one.
  ScreenQuad({0, 0}, {w, h}, 0, 0, 1, 1, kAdvertBackground, 0, 0);
  const Vector2 panelHalf{std::min(w * 0.4f, unit * 0.8f), unit * 0.3f};
  ScreenQuad(Vector2{w / 2, h / 2} - panelHalf, Vector2{w / 2, h / 2} + panelHalf, 0, 0, 1, 1, kAdvertPanel, 0, 0);
  const std::vector<std::string> lines = advert.Lines();
  const float sizes[] = {unit * 0.14f, unit * 0.06f, unit * 0.05f};
  const float heights[] = {h / 2 + unit * 0.12f, h / 2 - unit * 0.04f, h / 2 - unit * 0.16f};
  const Color colors[] = {Color::White(), kAdvertAccent, Color::White()};
  for (std::size_t i = 0; i < lines.size() && i < 3; ++i)
    ScreenText(lines[i], sizes[i], {w / 2, heights[i]}, panelHalf.x * 1.9f, colors[i]);
  EndInterface();
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::shared_ptr<GlRenderer> GlRenderer::Create(const std::string& assetsDir, std::string* error) {
  KeepFreedMemory();
  auto impl = std::make_unique<Impl>();
  impl->assetsDir = assetsDir;
  try {
    impl->meshProgram = LinkProgram(kMeshVertex, kMeshFragment);
    impl->uiProgram = LinkProgram(kUiVertex, kUiFragment);
    impl->copyProgram = LinkProgram(kUiVertex, kCopyFragment);
    impl->depthProgram = LinkProgram(kDepthVertex, kDepthFragment);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  glGetIntegerv(GL_MAX_SAMPLES, &impl->maxSamples);
  glGenBuffers(1, &impl->instanceVbo);
  glGenBuffers(1, &impl->shadowInstanceVbo);
  glGenVertexArrays(1, &impl->uiVao);
  glBindVertexArray(impl->uiVao);
  glGenBuffers(1, &impl->uiVbo);
  glBindBuffer(GL_ARRAY_BUFFER, impl->uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8 * sizeof(float)));
  glBindVertexArray(0);

  std::string fontPath = (assetsDir.empty() ? std::string("assets") : assetsDir) + "/fonts/DejaVuSans-Bold.ttf";
  std::string fontError;
  impl->font = FontAtlas::Load(fontPath, &fontError);
  if (impl->font) {
    impl->fontTexture =
        UploadTexture(impl->font->Width(), impl->font->Height(), impl->font->Alpha().data(), true);
  } else {
    // The game stays playable without text; the reason is in the log.
    Log::ErrorFormat("no text drawing: {0}", fontError);
  }
  return std::shared_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::OnDraw(Engine& engine) {
  impl_->width = std::max(1, engine.ScreenWidth());
  impl_->height = std::max(1, engine.ScreenHeight());
  impl_->Draw3D(engine, RenderView::Of(engine));
  impl_->DrawInterface(engine);
  if (auto advert = AdvertOverlay::Of(engine)) impl_->DrawAdvert(*advert);
}

Screenshot GlRenderer::ReadFrame() const {
  Screenshot shot;
  shot.width = impl_->width;
  shot.height = impl_->height;
  shot.rgba.resize(static_cast<std::size_t>(shot.width) * shot.height * 4);
  std::vector<std::uint8_t> bottomUp(shot.rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const std::size_t row = static_cast<std::size_t>(shot.width) * 4;
  for (int y = 0; y < shot.height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (shot.height - 1 - y)), row,
                shot.rgba.begin() + static_cast<std::ptrdiff_t>(row * y));
  // The drawing surface's alpha is not the picture's.
  for (std::size_t i = 3; i < shot.rgba.size(); i += 4) shot.rgba[i] = 255;
  return shot;
}

}  // namespace ragdash::platform
