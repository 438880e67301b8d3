// The renderer's interface pass: images and text labels on rectangle transforms, batched by
// picture, and the advert stand-in over everything.
#include "platform/window/GlRendererImpl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include <fstream>
#include <string>

#include "platform/core/log/Log.h"
#include "platform/core/log/TextFormat.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/time/Engine.h"
#include "platform/media/PictureDecoder.h"
#include "platform/media/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/window/AdvertOverlay.h"

namespace ragdash::platform {
namespace gl {
namespace {

// Parents come before their children and siblings keep their order, which makes later elements
// draw over earlier ones. Stopping at an inactive or destroyed object leaves out its whole
// subtree, so testing each object's own flag is enough.
void CollectDepthFirst(SceneObject& object, std::vector<SceneObject*>& out) {
  if (object.IsDestroyed() || !object.ActiveSelf()) return;
  out.push_back(&object);
  for (std::size_t i = 0, n = object.ChildCount(); i < n; ++i) CollectDepthFirst(*object.Child(i), out);
}

const Color kAdvertBackground{0.03f, 0.04f, 0.07f, 1};
const Color kAdvertPanel{0.12f, 0.14f, 0.2f, 1};
const Color kAdvertAccent{0.96f, 0.76f, 0.12f, 1};

}  // namespace

// Makes a texture with mipmaps and leaves it bound on the active unit. With `alphaOnly` the single
// byte per pixel lands in the red channel, where a shader has to look for it.
GLuint UploadTexture(int width, int height, const std::uint8_t* pixels, bool alphaOnly) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows arrive without padding. The default alignment of 4 would take a one-byte row of width 5
  // as 8 bytes long and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, width, height, 0, alphaOnly ? GL_RED : GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
  // The minifying filter below reads mipmaps, and without them the texture would be incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping keeps the opposite edge of a picture from bleeding in at its border.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace gl

using namespace gl;

// The cache is keyed by address, and a new texture may reuse the address of one that is gone. The
// weak owner tells them apart, and the revision shows when the same texture has new pixels.
// `texture` must not be null.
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

// Returns 0 for a picture that cannot be read or decoded. That 0 is cached like any other result,
// so a bad file is logged once and not opened again for each frame.
GLuint GlRenderer::Impl::PictureFor(const std::string& path) {
  auto it = pictures.find(path);
  if (it != pictures.end()) return it->second;
  GLuint id = 0;
  std::string file = assetsDir.empty() ? path : assetsDir + "/" + path;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DecodedPicture picture = PictureDecoder().Decode(bytes);
  // The iterators read past the stream's own state flags, so `in` stays good after a successful
  // read. A file that exists but is empty therefore falls through to the decoder's error.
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

// Binds both textures right before drawing, so an upload made while the batch was filling cannot
// disturb it. Unit 0 is left active, and the next batch starts with no picture chosen.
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

// Mode 0 is a plain quad, 1 a picture and 2 text. Picture A, a label and picture A again share one
// draw, and picture B after them starts another. Vertices are appended in call order, so batching
// does not change what covers what.
void GlRenderer::Impl::Push(const UiVertex (&corners)[4], GLuint texture, int mode) {
  // Only another picture ends a batch: plain quads and text go with anything.
  if (mode == 1) {
    // A zero `batchTexture` means the batch holds no picture yet, so the first one joins the text
    // and plain quads already there.
    if (batchTexture != 0 && texture != batchTexture) Flush();
    batchTexture = texture;
  }
  const UiVertex &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
  // Two triangles share the diagonal from the first corner to the third, so the corners must come
  // in order around the quad.
  batch.insert(batch.end(), {a, b, c, a, c, d});
}

// Takes pixels with y up, while v runs down the texture. The lower corners therefore get v1 and
// the upper ones v0.
void GlRenderer::Impl::ScreenQuad(Vector2 min, Vector2 max, float u0, float v0, float u1, float v1, Color color,
                                  GLuint texture, int mode) {
  const auto m = static_cast<float>(mode);
  const UiVertex corners[4] = {{min.x, min.y, u0, v1, color.r, color.g, color.b, color.a, m},
                               {max.x, min.y, u1, v1, color.r, color.g, color.b, color.a, m},
                               {max.x, max.y, u1, v0, color.r, color.g, color.b, color.a, m},
                               {min.x, max.y, u0, v0, color.r, color.g, color.b, color.a, m}};
  Push(corners, texture, mode);
}

// Three transformed points describe the element's whole plane, so a label's many quads need no
// transform calls of their own.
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
  // A quad is dropped only when its four corners lie beyond the same edge. One larger than the
  // screen has corners past different edges and is kept.
  if (all([](const UiVertex& v) { return v.x < 0; }) || all([&](const UiVertex& v) { return v.x > w; }) ||
      all([](const UiVertex& v) { return v.y < 0; }) || all([&](const UiVertex& v) { return v.y > h; }))
    return;
  Push(corners, texture, mode);
}

void GlRenderer::Impl::DrawImage(SceneObject& object, const Image& image) {
  const RectTransform& rect = *object.GetRectTransform();
  Vector2 size = rect.Size();
  // The origin is the pivot: a 100 by 40 element with its pivot at (0.5, 0.5) spans (-50, -20) to
  // (50, 20), and with the pivot at (0, 1) it spans (0, -40) to (100, 0).
  Vector2 min = -Vector2::Scale(size, rect.Pivot());
  Vector2 max = min + size;
  const UiFrame frame = FrameOf(object);
  // A sprite with a texture comes first, then a picture file, then a plain rectangle in the
  // image's colour.
  if (const auto& sprite = image.Sprite(); sprite && sprite->SourceTexture()) {
    TextureRect uv = sprite->UvRect();
    Quad(frame, min, max, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, image.Color(),
         TextureFor(sprite->SourceTexture()), 1);
  } else if (!image.PicturePath().empty() && PictureFor(image.PicturePath())) {
    // The second PictureFor call is only a lookup, as the condition has already loaded the file.
    Quad(frame, min, max, 0, 0, 1, 1, image.Color(), PictureFor(image.PicturePath()), 1);
  } else {
    // An image whose picture failed to load ends up here too.
    Quad(frame, min, max, 0, 0, 1, 1, image.Color(), 0, 0);
  }
}

// The caller has checked that the object has a rectangle transform. Layouts are cached per label,
// since breaking and measuring text for each frame would repeat the same work.
void GlRenderer::Impl::DrawLabel(SceneObject& object, const TextLabel& label) {
  if (!font || label.Text().empty() || label.FontSize() <= 0) return;
  const RectTransform& rect = *object.GetRectTransform();
  Vector2 size = rect.Size();
  LabelLayout& cached = labelLayouts[&label];
  // Passes are counted from 1, so a `drawnInPass` of 0 marks an entry just created by the lookup.
  // Colours are not compared, because they do not affect the layout.
  if (cached.drawnInPass == 0 || cached.text != label.Text() || cached.pixelSize != label.FontSize() ||
      cached.maxWidth != size.x) {
    cached.text = label.Text();
    cached.pixelSize = label.FontSize();
    cached.maxWidth = size.x;
    cached.layout = font->Layout(cached.text, cached.pixelSize, cached.maxWidth);
  }
  // DrawInterface's sweep uses this: a label last drawn in pass 100 is kept at pass 120 and
  // dropped at pass 240.
  cached.drawnInPass = interfacePasses;
  const FontAtlas::TextLayout& layout = cached.layout;
  // The block is centred in the rectangle.
  Vector2 centre = Vector2::Scale(size, Vector2{0.5f, 0.5f} - rect.Pivot());
  // The layout's y runs down and the element's runs up, so glyph offsets are subtracted from
  // `top`.
  float left = centre.x - layout.size.x / 2, top = centre.y + layout.size.y / 2;
  const UiFrame frame = FrameOf(object);
  // The rim first: the letters drawn in its colour shifted four ways (the diagonals cover the
  // straight edges too, at half the fill of eight), the text over them.
  const float rim = label.OutlineWidth();
  if (rim > 0 && label.OutlineColor().a > 0) {
    Color shade = label.OutlineColor();
    // The rim fades with the text: a rim alpha of 0.8 under a text alpha of 0.5 is drawn at 0.4.
    shade.a *= label.Color().a;
    constexpr float kDiagonal = 0.7071f;
    const Vector2 shifts[4] = {{kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal},
                               {-kDiagonal, -kDiagonal}};
    for (const Vector2& shift : shifts) {
      // A rim of 2 shifts each copy by about 1.41 on both axes, which is 2 along the diagonal. An
      // outlined letter costs five quads instead of one.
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
  // Raised before any label is drawn, because DrawLabel stamps its cache entries with this number.
  ++interfacePasses;
  engine.ActiveScene().ForEachRoot([&](SceneObject& root) { CollectDepthFirst(root, objects); });
  // Collected last, so the persistent scene's elements are drawn over those of the active scene.
  engine.PersistentScene().ForEachRoot([&](SceneObject& root) { CollectDepthFirst(root, objects); });

  BeginInterface();
  for (SceneObject* object : objects) {
    // DrawImage and DrawLabel dereference the rectangle transform without testing it.
    if (!object->GetRectTransform()) continue;
    object->ForEachBehaviour([&](Behaviour& behaviour) {
      if (!behaviour.Enabled()) return;  // the object and its parents are active: collected so
      if (auto* image = dynamic_cast<Image*>(&behaviour)) {
        // A fully transparent image is skipped here, before its texture is looked up or uploaded.
        if (image->Color().a > 0) DrawImage(*object, *image);
      } else if (auto* label = dynamic_cast<TextLabel*>(&behaviour)) {
        if (label->Color().a > 0) DrawLabel(*object, *label);
      }
    });
  }
  // Draws the last batch, which has to happen before textures are deleted below, as that batch may
  // still name one of them.
  EndInterface();

  // Layouts of labels not drawn for a while (gone, or hidden) are let go.
  if (interfacePasses % 120 == 0)
    std::erase_if(labelLayouts, [this](const auto& entry) { return entry.second.drawnInPass + 120 < interfacePasses; });

  // Textures whose pictures are gone are freed.
  for (auto it = textures.begin(); it != textures.end();) {
    if (it->second.owner.expired()) {
      glDeleteTextures(1, &it->second.id);
      // Erasing returns the next entry, so the loop steps forward itself only when it keeps one.
      it = textures.erase(it);
    } else {
      ++it;
    }
  }
}

// Sets the state that the quads are drawn with. It must come before the first Flush, and
// EndInterface must follow.
void GlRenderer::Impl::BeginInterface() {
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  // Alpha is blended separately to keep an opaque frame opaque: a half transparent quad over alpha
  // 1 gives 0.5 + 0.5 = 1, where the colour factors would leave 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms are set on the program in use, so this precedes them.
  glUseProgram(uiProgram);
  glUniform2f(glGetUniformLocation(uiProgram, "uScreen"), static_cast<float>(width), static_cast<float>(height));
  // Units 0 and 1 match the ones Flush binds the picture and the font to.
  glUniform1i(glGetUniformLocation(uiProgram, "uTexture"), 0);
  glUniform1i(glGetUniformLocation(uiProgram, "uFont"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
}

void GlRenderer::Impl::EndInterface() {
  // The waiting quads still need the vertex array and the blending that the next lines switch off.
  Flush();
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void GlRenderer::Impl::ScreenText(const std::string& text, float pixelSize, Vector2 centre, float maxWidth,
                                  Color color) {
  if (!font || text.empty()) return;
  // Laid out afresh on each call, without DrawLabel's cache.
  FontAtlas::TextLayout layout = font->Layout(text, pixelSize, maxWidth);
  const float left = centre.x - layout.size.x / 2, top = centre.y + layout.size.y / 2;
  for (const auto& q : layout.quads)
    ScreenQuad({left + q.x0, top - q.y1}, {left + q.x1, top - q.y0}, q.u0, q.v0, q.u1, q.v1, color, fontTexture, 2);
}

void GlRenderer::Impl::DrawAdvert(const AdvertOverlay& advert) {
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  // Sizes follow the shorter side, so the text fits a screen held either way.
  const float unit = std::min(w, h);
  BeginInterface();
  // Opaque: the game under an advert is not seen, as with a real one.
  ScreenQuad({0, 0}, {w, h}, 0, 0, 1, 1, kAdvertBackground, 0, 0);
  // Half the panel's size: 1920 by 1080 gives min(768, 864) = 768 by 324, and 1080 by 1920 gives
  // 432 by 324.
  const Vector2 panelHalf{std::min(w * 0.4f, unit * 0.8f), unit * 0.3f};
  ScreenQuad(Vector2{w / 2, h / 2} - panelHalf, Vector2{w / 2, h / 2} + panelHalf, 0, 0, 1, 1, kAdvertPanel, 0, 0);
  const std::vector<std::string> lines = advert.Lines();
  const float sizes[] = {unit * 0.14f, unit * 0.06f, unit * 0.05f};
  // Centres of the lines with y up, so the first is the highest: 669.6, 496.8 and 367.2 on a
  // screen 1080 high.
  const float heights[] = {h / 2 + unit * 0.12f, h / 2 - unit * 0.04f, h / 2 - unit * 0.16f};
  const Color colors[] = {Color::White(), kAdvertAccent, Color::White()};
  // The second bound keeps the index within the three-entry tables above. Lines wrap at 95% of the
  // panel's width.
  for (std::size_t i = 0; i < lines.size() && i < 3; ++i)
    ScreenText(lines[i], sizes[i], {w / 2, heights[i]}, panelHalf.x * 1.9f, colors[i]);
  EndInterface();
}

}  // namespace ragdash::platform
