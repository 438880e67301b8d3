#pragma once

// The renderer's shader sources, one set for desktop OpenGL 3.3 and OpenGL ES 3.0 (WebGL2), and
// their compiling: the mesh stage (instanced, toon shading, shadows, the ground's effects), the
// depth stage of the shadow map, the interface's stage and the copy of the 3D view to the screen.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace ragdash::platform::gl {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kCopyFragment;

// A program of the two stages, each source after the context's own version line; throws with the
// compiler's words when a stage does not compile or link.
GLuint LinkProgram(const char* vertex, const char* fragment);

}  // namespace ragdash::platform::gl
