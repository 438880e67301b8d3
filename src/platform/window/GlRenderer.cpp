#include "platform/window/GlRenderer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log/Log.h"
#include "platform/core/time/Engine.h"
#include "platform/window/AdvertOverlay.h"
#include "platform/window/GlRendererImpl.h"
#include "platform/window/GlShaders.h"
#include "platform/window/RenderView.h"

namespace ragdash::platform {
namespace {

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

using namespace gl;

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

std::shared_ptr<GlRenderer> GlRenderer::Create(const std::string& assetsDir, std::string* error) {
  KeepFreedMemory();
  auto impl = std::make_unique<Impl>();
  impl->assetsDir = assetsDir;
  std::string fontPath = (assetsDir.empty() ? std::string("assets") : assetsDir) + "/" + FontAtlas::kInterfaceFont;
  std::string fontError;
  impl->font = FontAtlas::Load(fontPath, &fontError);
  // The game stays playable without text; the reason is in the log.
  if (!impl->font) Log::ErrorFormat("no text drawing: {0}", fontError);
  if (!impl->CreateGpuObjects(error)) return nullptr;
  return std::shared_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

bool GlRenderer::Impl::CreateGpuObjects(std::string* error) {
  try {
    meshProgram = LinkProgram(kMeshVertex, kMeshFragment);
    uiProgram = LinkProgram(kUiVertex, kUiFragment);
    copyProgram = LinkProgram(kUiVertex, kCopyFragment);
    depthProgram = LinkProgram(kDepthVertex, kDepthFragment);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  glGenBuffers(1, &instanceVbo);
  glGenBuffers(1, &shadowInstanceVbo);
  glGenVertexArrays(1, &uiVao);
  glBindVertexArray(uiVao);
  glGenBuffers(1, &uiVbo);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8 * sizeof(float)));
  glBindVertexArray(0);
  if (font) fontTexture = UploadTexture(font->Width(), font->Height(), font->Alpha().data(), true);
  return true;
}

bool GlRenderer::RebuildGpuObjects(bool contextAlive, std::string* error) {
  impl_->ReleaseGpuObjects(contextAlive);
  usable_ = impl_->CreateGpuObjects(error);
  return usable_;
}

void GlRenderer::OnDraw(Engine& engine) {
#ifdef __EMSCRIPTEN__
  // A phone may take a page's graphics away (in the background, under memory pressure) and give
  // them back: nothing is drawn meanwhile, then every object is made again and the game goes on.
  // The page hears how it went (its notice offers a reload when it failed).
  if (emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context())) {
    contextLost_ = true;
    return;
  }
  if (contextLost_) {
    contextLost_ = false;
    std::string error;
    if (RebuildGpuObjects(false, &error)) Log::Info("graphics: the context came back; its objects are made again");
    else Log::ErrorFormat("graphics: the context came back but cannot be used: {0}", error);
    EM_ASM({ if (Module['ragdashGraphicsBack']) Module['ragdashGraphicsBack']($0 !== 0); }, usable_ ? 1 : 0);
  }
#endif
  if (!usable_) return;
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
