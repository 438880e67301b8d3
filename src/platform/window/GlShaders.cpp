#include "platform/window/GlShaders.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace ragdash::platform::gl {
namespace {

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

}  // namespace

// Meshes are drawn instanced: each instance brings its placement (the rows of an affine matrix)
// and its colour, so a whole scene takes one draw call per kind of shape.
const char* const kMeshVertex = R"(layout(location = 0) in vec3 aPosition;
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
const char* const kMeshFragment = R"(in vec3 vNormal;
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
const char* const kDepthVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
uniform mat4 uLightViewProjection;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  gl_Position = uLightViewProjection * vec4(dot(aModel0, p), dot(aModel1, p), dot(aModel2, p), 1.0);
}
)";

const char* const kDepthFragment = R"(void main() {
}
)";

const char* const kUiVertex = R"(layout(location = 0) in vec2 aPosition;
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
const char* const kUiFragment = R"(in vec2 vUv;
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
const char* const kCopyFragment = R"(in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv);
}
)";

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

}  // namespace ragdash::platform::gl
