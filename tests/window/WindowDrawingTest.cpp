#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene/SceneObject.h"
#include "platform/media/Sprite.h"
#include "platform/media/Texture.h"
#include "platform/render/Camera.h"
#include "platform/render/Particles.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SkidMarks.h"
#include "platform/render/VisibilitySystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/core/time/Engine.h"
#include "platform/core/time/EngineSystem.h"
#include "platform/window/BlobShadow.h"
#include "platform/window/GlRenderer.h"
#include "platform/window/MeshRenderer.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/SkyGradient.h"
#include "support/EngineHarness.h"
#include "support/PictureEncoding.h"
#include "support/WindowCapture.h"

namespace ragdash {
namespace {

using namespace platform;

constexpr int kWidth = 640;
constexpr int kHeight = 360;
const Color kSky{0.2f, 0.4f, 0.8f, 1};

struct Rgb {
  int r, g, b;
};

Rgb At(const Screenshot& shot, int x, int y) {
  std::uint32_t p = shot.PixelAt(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

bool Near(Rgb pixel, Color color, int tolerance = 3) {
  auto channel = [&](int value, float c) { return std::abs(value - static_cast<int>(std::lround(c * 255))) <= tolerance; };
  return channel(pixel.r, color.r) && channel(pixel.g, color.g) && channel(pixel.b, color.b);
}

// Whether any pixel of the region (from the top-left corner) is near white.
bool HasWhiteIn(const Screenshot& shot, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (Rgb p = At(shot, x, y); p.r > 220 && p.g > 220 && p.b > 220) return true;
  return false;
}

class WindowDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HasDisplay()) GTEST_SKIP() << "no DISPLAY";
  }

  SceneObject* AddCamera(Scene& scene) {
    SceneObject* object = scene.CreateObject("Main Camera");
    object->SetTag(Camera::kMainCameraTag);
    object->GetTransform().SetPosition({0, 1, -5});
    object->AddBehaviour<Camera>()->SetBackgroundColor(kSky);
    return object;
  }

  SceneObject* AddBox(Scene& scene, Vector3 position, Color color) {
    SceneObject* object = scene.CreateObject("Box");
    object->GetTransform().SetPosition(position);
    auto* mesh = object->AddBehaviour<MeshRenderer>();
    mesh->SetMesh(MeshKind::Box);
    mesh->SetColor(color);
    mesh->SetSize({2, 2, 2});
    return object;
  }

  SceneObject* AddElement(Scene& scene, const std::string& name, Vector2 anchor, Vector2 pivot, Vector2 position,
                          Vector2 size) {
    SceneObject* object = scene.CreateObject(name);
    RectTransform& rect = object->AddRectTransform();
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
  }

  Screenshot Capture(int frames = 2, bool openGlEs = false) {
    WindowOptions options;
    options.openGlEs = openGlEs;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    auto shot = test::CaptureWindowed(harness.Engine(), frames, options, &error);
    EXPECT_TRUE(shot) << error;
    return shot ? *shot : Screenshot{};
  }

  test::EngineHarness harness;
};

// A wholly transparent box in front and an interface panel of no opacity hide nothing (meshes
// draw opaque, so a transparent one drawn would cover the box), with the visibility pass on.
TEST_F(WindowDrawingTest, WhatIsWhollyTransparentIsNotDrawn) {
  VisibilitySystem::Install(harness.Engine());
  harness.LoadScene([&](Scene& scene) {
    AddCamera(scene);
    AddBox(scene, {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    AddBox(scene, {0, 1, -3}, {0.1f, 0.1f, 0.9f, 0});  // between the camera and the red box
    SceneObject* panel = AddElement(scene, "Veil", {0, 0}, {0, 0}, {0, 0}, {kWidth, kHeight});
    panel->AddBehaviour<Image>()->SetColor({1, 1, 1, 0});
  });
  Screenshot shot = Capture();
  Rgb box = At(shot, kWidth / 2, kHeight / 2);
  EXPECT_GT(box.r, box.g + 60) << "the red box shows through the transparent one";
  EXPECT_GT(box.r, box.b + 60);
  EXPECT_TRUE(Near(At(shot, 20, 20), kSky)) << "the invisible panel leaves the sky as it is";
}

TEST_F(WindowDrawingTest, ABoxAndALabelShowOverTheSky) {
  harness.LoadScene([&](Scene& scene) {
    AddCamera(scene);
    AddBox(scene, {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    SceneObject* title = AddElement(scene, "Title", {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 80});
    auto* label = title->AddBehaviour<TextLabel>();
    label->SetText("HELLO");
    label->SetFontSize(56);
  });
  Screenshot shot = Capture();
  ASSERT_EQ(shot.width, kWidth);
  ASSERT_EQ(shot.height, kHeight);

  // The box fills the middle of the view; its face is red in one of the toon tones.
  Rgb box = At(shot, kWidth / 2, kHeight / 2);
  EXPECT_FALSE(Near(box, kSky, 20));
  EXPECT_GT(box.r, box.g + 60);
  EXPECT_GT(box.r, box.b + 60);
  // Above the horizon beside the label: the camera's background.
  EXPECT_TRUE(Near(At(shot, 20, 20), kSky));
  // The label's white letters are inside its rectangle at the top centre, not elsewhere.
  EXPECT_TRUE(HasWhiteIn(shot, kWidth / 2 - 200, 20, kWidth / 2 + 200, 100));
  EXPECT_FALSE(HasWhiteIn(shot, 0, 20, 100, 100));
  // Below the horizon the ground is drawn, not the sky.
  EXPECT_FALSE(Near(At(shot, 20, kHeight - 20), kSky, 20));
}

// A yellow label over a yellow panel (the speed over the yellow car) is lost without an outline;
// with a dark one its letters stand out, rimmed, in the label's own rectangle.
TEST_F(WindowDrawingTest, AnOutlinedLabelReadsOverItsOwnColour) {
  const Color yellow{0.96f, 0.76f, 0.12f, 1};
  auto darkPixels = [&](float outline) {
    harness.LoadScene([&](Scene& scene) {
      AddCamera(scene);
      AddElement(scene, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 160})->AddBehaviour<Image>()->SetColor(yellow);
      auto* label = AddElement(scene, "Speed", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 100})->AddBehaviour<TextLabel>();
      label->SetText("67 KM/H");
      label->SetFontSize(64);
      label->SetColor(yellow);
      label->SetOutlineColor({0, 0, 0, 1});
      label->SetOutlineWidth(outline);
    });
    const Screenshot shot = Capture();
    int dark = 0;
    for (int y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y)
      for (int x = kWidth / 2 - 230; x < kWidth / 2 + 230; ++x)
        if (Rgb p = At(shot, x, y); p.r < 80 && p.g < 80 && p.b < 80) ++dark;
    return dark;
  };
  EXPECT_EQ(darkPixels(0), 0) << "yellow on yellow: nothing to read";
  EXPECT_GT(darkPixels(4), 400) << "no rim round the letters";
}

// Changes a label on its second frame, as the race screen's texts change while it is drawn.
class LabelChange : public Behaviour {
 public:
  std::function<void(TextLabel&, RectTransform&)> change;
  TextLabel* label = nullptr;

 protected:
  void OnFrame() override {
    if (++frames_ == 2) change(*label, *label->Object().GetRectTransform());
  }

 private:
  int frames_ = 0;
};

// A label's text laid out once is drawn again from that layout while it stays the same: a new
// text, size or width must show as a label that had it from the start shows it.
TEST_F(WindowDrawingTest, ALabelThatChangesWhileShownLooksAsOneThatHadItsNewTextFromTheStart) {
  struct Case {
    const char* name;
    const char* text;
    float size;
    Vector2 box;
  };
  const Case start{"start", "HELLO THERE", 56, {400, 160}};
  const Case cases[] = {
      {"new text", "WORLD", 56, {400, 160}},
      {"new size", "HELLO THERE", 40, {400, 160}},
      {"narrower: the words break", "HELLO THERE", 56, {250, 160}},
  };
  auto scene = [&](const Case& shown, const Case* later) {
    harness.LoadScene([&, shown, later](Scene& built) {
      AddCamera(built);
      SceneObject* title = AddElement(built, "Title", {0.5f, 1}, {0.5f, 1}, {0, -20}, shown.box);
      auto* label = title->AddBehaviour<TextLabel>();
      label->SetText(shown.text);
      label->SetFontSize(shown.size);
      if (!later) return;
      auto* change = title->AddBehaviour<LabelChange>();
      change->label = label;
      change->change = [to = *later](TextLabel& l, RectTransform& rect) {
        l.SetText(to.text);
        l.SetFontSize(to.size);
        rect.SetSizeDelta(to.box);
      };
    });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene(c, nullptr);
    const Screenshot fresh = Capture(4);
    scene(start, &c);
    const Screenshot changed = Capture(4);
    ASSERT_EQ(changed.rgba.size(), fresh.rgba.size());
    EXPECT_TRUE(changed.rgba == fresh.rgba);
    EXPECT_TRUE(HasWhiteIn(changed, kWidth / 2 - 200, 20, kWidth / 2 + 200, 180));
  }
}

// The browser's context is OpenGL ES 3.0: the same shader sources compile there and draw the
// same picture (the box, its toon tones, the ground, the interface's text).
TEST_F(WindowDrawingTest, AnOpenGlEsContextDrawsTheSamePicture) {
  harness.LoadScene([&](Scene& scene) {
    AddCamera(scene);
    AddBox(scene, {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    SceneObject* title = AddElement(scene, "Title", {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 80});
    auto* label = title->AddBehaviour<TextLabel>();
    label->SetText("HELLO");
    label->SetFontSize(56);
  });
  Screenshot desktop = Capture(2, false);
  Screenshot es = Capture(2, true);
  ASSERT_EQ(es.width, kWidth);
  ASSERT_EQ(es.height, kHeight);
  const std::pair<int, int> points[] = {{kWidth / 2, kHeight / 2}, {20, 20}, {20, kHeight - 20}, {kWidth - 30, kHeight - 60}};
  for (auto [x, y] : points) {
    Rgb a = At(desktop, x, y), b = At(es, x, y);
    EXPECT_NEAR(a.r, b.r, 4) << x << "," << y;
    EXPECT_NEAR(a.g, b.g, 4) << x << "," << y;
    EXPECT_NEAR(a.b, b.b, 4) << x << "," << y;
  }
  EXPECT_TRUE(HasWhiteIn(es, kWidth / 2 - 200, 20, kWidth / 2 + 200, 100));
  EXPECT_FALSE(Near(At(es, kWidth / 2, kHeight / 2), kSky, 20));
}

// A phone's browser may take the graphics context away and give it back empty: every object the
// renderer made (shaders, buffers, meshes, the font's and pictures' textures, the view's target)
// is made again, and the next frame is the same picture, however the old ones went.
TEST_F(WindowDrawingTest, ARendererThatMadeItsObjectsAgainDrawsTheSamePicture) {
  auto texture = std::make_shared<Texture>(1, 1);
  std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(texture->LoadImage(test::PictureEncoding::Png(2, 2, pixels)));
  harness.LoadScene([&](Scene& scene) {
    AddCamera(scene);
    AddBox(scene, {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    SceneObject* title = AddElement(scene, "Title", {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 80});
    title->AddBehaviour<TextLabel>()->SetText("HELLO");
    SceneObject* picture = AddElement(scene, "Picture", {0, 0}, {0, 0}, {20, 20}, {100, 100});
    picture->AddBehaviour<Image>()->SetSprite(Sprite::Create(texture, {0, 0, 2, 2}, {}));
  });
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  std::string error;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, &error);
  ASSERT_TRUE(window) << error;
  std::shared_ptr<GlRenderer> renderer = GlRenderer::Create(RAGDASH_SOURCE_DIR "/assets", &error);
  ASSERT_TRUE(renderer) << error;
  // The engine keeps its systems for good; this one lets go of the renderer before the window.
  struct Draws : EngineSystem {
    GlRenderer* renderer = nullptr;
    void OnDraw(Engine& engine) override {
      if (renderer) renderer->OnDraw(engine);
    }
  };
  auto draws = std::make_shared<Draws>();
  draws->renderer = renderer.get();
  harness.Engine().AddSystem(draws);
  harness.Engine().SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
  harness.Step(2);
  const Screenshot first = renderer->ReadFrame();
  for (bool contextAlive : {true, false}) {
    SCOPED_TRACE(contextAlive ? "deleted first" : "forgotten, as a lost context's");
    ASSERT_TRUE(renderer->RebuildGpuObjects(contextAlive, &error)) << error;
    harness.Step(2);
    const Screenshot again = renderer->ReadFrame();
    ASSERT_EQ(again.rgba.size(), first.rgba.size());
    EXPECT_TRUE(again.rgba == first.rgba);
  }
  draws->renderer = nullptr;
  renderer.reset();
}

struct ElementCase {
  const char* name;
  Vector2 anchor;
  Vector2 pivot;
  Vector2 size;
  float rotationZ;
  float scale;
  std::vector<std::pair<int, int>> inside;   // from the top-left corner
  std::vector<std::pair<int, int>> outside;
};

TEST_F(WindowDrawingTest, ImagesFollowAnchorsPivotRotationAndScale) {
  const Color green{0.1f, 0.8f, 0.2f, 1};
  const std::vector<ElementCase> cases = {
      {"top-right corner", {1, 1}, {1, 1}, {100, 50}, 0, 1, {{kWidth - 5, 5}, {kWidth - 95, 45}}, {{kWidth - 105, 5}, {kWidth - 5, 55}}},
      {"bottom-left corner", {0, 0}, {0, 0}, {60, 30}, 0, 1, {{5, kHeight - 5}}, {{65, kHeight - 5}, {5, kHeight - 35}}},
      {"turned a quarter", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 20}, 90, 1, {{kWidth / 2, kHeight / 2 - 80}}, {{kWidth / 2 + 80, kHeight / 2}}},
      {"scaled twice", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, 0, 2, {{kWidth / 2 + 90, kHeight / 2}}, {{kWidth / 2 + 110, kHeight / 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    harness.LoadScene([&](Scene& scene) {
      AddCamera(scene);
      SceneObject* element = AddElement(scene, "Panel", c.anchor, c.pivot, {0, 0}, c.size);
      element->GetTransform().SetLocalEulerAngles({0, 0, c.rotationZ});
      element->GetTransform().SetLocalScale({c.scale, c.scale, 1});
      element->AddBehaviour<Image>()->SetColor(green);
    });
    Screenshot shot = Capture(1);
    for (auto [x, y] : c.inside) EXPECT_TRUE(Near(At(shot, x, y), green)) << x << "," << y;
    for (auto [x, y] : c.outside) EXPECT_TRUE(Near(At(shot, x, y), kSky)) << x << "," << y;
  }
}

TEST_F(WindowDrawingTest, AnImageShowsItsTextureTheRightWayUp) {
  // 2x2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
  auto texture = std::make_shared<Texture>(1, 1);
  std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(texture->LoadImage(test::PictureEncoding::Png(2, 2, pixels)));
  harness.LoadScene([&](Scene& scene) {
    AddCamera(scene);
    SceneObject* element = AddElement(scene, "Advert", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    element->AddBehaviour<Image>()->SetSprite(Sprite::Create(texture, {0, 0, 2, 2}, {}));
  });
  Screenshot shot = Capture(1);
  const int cx = kWidth / 2, cy = kHeight / 2;
  EXPECT_GT(At(shot, cx - 80, cy - 80).r, 200);  // top-left: red
  EXPECT_GT(At(shot, cx + 80, cy - 80).g, 200);  // top-right: green
  EXPECT_GT(At(shot, cx - 80, cy + 80).b, 200);  // bottom-left: blue
  EXPECT_LT(At(shot, cx - 80, cy + 80).r, 60);
}

TEST_F(WindowDrawingTest, QualityProfilesChangeWhatThePlayerSees) {
  harness.LoadScene([&](Scene& scene) {
    AddCamera(scene);
    SceneObject* box = AddBox(scene, {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    box->GetTransform().SetLocalEulerAngles({0, 30, 10});  // slanted edges show the sampling
  });
  RenderQualityProfile low{"Low"};
  low.renderScale = 0.25f;
  low.antiAliasing = 0;
  RenderQualityProfile high{"High"};
  high.renderScale = 1;
  high.antiAliasing = 4;

  RenderQuality::Of(harness.Engine()).SetActive(low);
  Screenshot lowShot = Capture(1);
  RenderQuality::Of(harness.Engine()).SetActive(high);
  Screenshot highShot = Capture(1);

  ASSERT_EQ(lowShot.rgba.size(), highShot.rgba.size());
  EXPECT_NE(lowShot.rgba, highShot.rgba);
  // The same scene under both: the middle of the box and the open sky agree.
  EXPECT_TRUE(Near(At(lowShot, 20, 20), kSky));
  EXPECT_TRUE(Near(At(highShot, 20, 20), kSky));
  Rgb a = At(lowShot, kWidth / 2, kHeight / 2), b = At(highShot, kWidth / 2, kHeight / 2);
  EXPECT_NEAR(a.r, b.r, 12);
}

// Each of the three settings on its own changes the frame; a short draw distance leaves a far
// box out (the sky where it stood) and lets a near one be.
TEST_F(WindowDrawingTest, ResolutionAntiAliasingAndDrawDistanceEachChangeTheFrame) {
  const Color farColor{0.1f, 0.2f, 0.9f, 1};
  harness.LoadScene([&](Scene& scene) {
    AddCamera(scene);
    SceneObject* near = AddBox(scene, {0, 1, 0}, {0.9f, 0.1f, 0.1f, 1});
    near->GetTransform().SetLocalEulerAngles({0, 30, 10});  // slanted edges show the sampling
    SceneObject* far = AddBox(scene, {25, 1, 60}, farColor);
    far->GetTransform().SetLocalScale({4, 4, 4});
  });
  RenderQualityProfile base{"Base"};
  base.renderScale = 1;
  base.antiAliasing = 0;
  base.drawDistance = 600;
  RenderQuality::Of(harness.Engine()).SetActive(base);
  const Screenshot baseShot = Capture(1);
  // The far box stands 65 units away, right of the near one, its middle on the horizon.
  const int farX = 440, farY = 172;
  const Rgb farPixel = At(baseShot, farX, farY);
  ASSERT_GT(farPixel.b, farPixel.r + 60) << "the far box is not where the test expects it";

  struct Case {
    const char* what;
    float renderScale;
    int antiAliasing;
    float drawDistance;
  } cases[] = {
      {"a quarter of the resolution", 0.25f, 0, 600},
      {"four samples per pixel", 1, 4, 600},
      {"a draw distance of 40", 1, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderQualityProfile profile = base;
    profile.renderScale = c.renderScale;
    profile.antiAliasing = c.antiAliasing;
    profile.drawDistance = c.drawDistance;
    RenderQuality::Of(harness.Engine()).SetActive(profile);
    const Screenshot shot = Capture(1);
    ASSERT_EQ(shot.rgba.size(), baseShot.rgba.size());
    EXPECT_NE(shot.rgba, baseShot.rgba);
    const bool farDrawn = c.drawDistance > 65;
    EXPECT_EQ(Near(At(shot, farX, farY), kSky), !farDrawn);
    const Rgb middle = At(shot, kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, middle.g + 60);  // the near box stays
  }
}

// Lit from straight above and seen from above at a slant, every shape is brightest on top: a face
// drawn with its normal the wrong way round (a triangle wound the other way) would turn its
// top into the shaded tone and its underside into the lit one.
TEST_F(WindowDrawingTest, EveryShapeIsLitOnTheSideThatFacesTheLight) {
  for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Capsule, MeshKind::Plane}) {
    SCOPED_TRACE(static_cast<int>(kind));
    harness.LoadScene([&](Scene& scene) {
      SceneObject* camera = AddCamera(scene);
      camera->GetTransform().SetPosition({0, 6, -6});
      camera->GetTransform().SetEulerAngles({45, 0, 0});
      SceneObject* shape = AddBox(scene, {0, 1.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
      shape->GetBehaviour<MeshRenderer>()->SetMesh(kind);
    });
    ShaderGlobals::Of(harness.Engine()).SetVector("_LightDir", {0, 1, 0, 0});
    const Screenshot shot = Capture(1);
    // The shape's red pixels down the middle column of the picture: the top of the run is its
    // upper side, the bottom its front and underside.
    int first = -1, last = -1;
    for (int y = 0; y < kHeight; ++y)
      if (Rgb p = At(shot, kWidth / 2, y); p.r > p.g + 40) (first < 0 ? first : last) = y;
    ASSERT_GT(last - first, 20) << "the shape is not in the middle of the view";
    const int upper = At(shot, kWidth / 2, first + 4).r, lower = At(shot, kWidth / 2, last - 4).r;
    EXPECT_GT(upper, static_cast<int>(0.9f * 255 * 0.95f)) << "the top is not in the lit tone";
    if (kind != MeshKind::Plane) {
      EXPECT_GT(upper, lower + 40) << "lit below rather than above";
    }
  }
}

// Shadows: with them on, the ground beside a box darkens where the box hides the light, out to
// the profile's shadow distance and no further; with them off only a blob shadow darkens it, and
// only under an object that has one.
TEST_F(WindowDrawingTest, ShadowsFollowTheProfileAndBlobsStandInWhenTheyAreOff) {
  auto build = [&](bool blob) {
    harness.LoadScene([&](Scene& scene) {
      SceneObject* camera = AddCamera(scene);
      camera->GetTransform().SetPosition({0, 7, -10});
      camera->GetTransform().SetEulerAngles({25, 0, 0});
      SceneObject* near = AddBox(scene, {-3, 1.5f, 2}, {0.9f, 0.1f, 0.1f, 1});
      if (blob) near->AddBehaviour<BlobShadow>()->SetSize(3, 3);
      SceneObject* far = AddBox(scene, {9, 1.5f, 28}, {0.9f, 0.1f, 0.1f, 1});
      far->GetTransform().SetLocalScale({1.5f, 1.5f, 1.5f});
    });
    // Light from high up on the right and behind the boxes: their shadows fall left and towards the camera.
    ShaderGlobals::Of(harness.Engine()).SetVector("_LightDir", {0.5f, 0.8f, 0.3f, 0});
  };
  auto shoot = [&](bool shadows, float distance) {
    RenderQualityProfile profile{"Shadows"};
    profile.renderScale = 1;
    profile.antiAliasing = 0;
    profile.shadows = shadows;
    profile.shadowDistance = distance;
    RenderQuality::Of(harness.Engine()).SetActive(profile);
    return Capture(1);
  };
  // Pixels of the ground clearly darker than in the plain picture, in the left and right halves.
  auto darkened = [](const Screenshot& plain, const Screenshot& shot) {
    std::pair<int, int> counts{0, 0};
    for (int y = 40; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        Rgb a = At(plain, x, y), b = At(shot, x, y);
        if (a.r > a.g + 60) continue;  // the boxes themselves
        if (b.g * 100 < a.g * 85 && b.r * 100 < a.r * 90) (x < kWidth / 2 ? counts.first : counts.second)++;
      }
    return counts;
  };

  build(false);
  const Screenshot plain = shoot(false, 0);
  struct Case {
    const char* what;
    bool shadows;
    float distance;
    bool blob;
    bool nearShadow, farShadow;
  } cases[] = {
      {"shadows off, no blob", false, 0, false, false, false},
      {"shadows off, a blob under the near box", false, 0, true, true, false},
      {"shadows to 20 units: the near box only", true, 20, false, true, false},
      {"shadows to 60 units: both boxes", true, 60, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    build(c.blob);
    const auto [left, right] = darkened(plain, shoot(c.shadows, c.distance));
    EXPECT_EQ(left > 300, c.nearShadow) << left;
    EXPECT_EQ(right > 60, c.farShadow) << right;
    if (!c.farShadow) {
      EXPECT_LT(right, 10);
    }
    if (!c.nearShadow) {
      EXPECT_LT(left, 10);
    }
  }
}

// Tyre marks darken the ground where they lie, sparks shine and dust veils what is behind it, on
// the quickest preset as on the finest; with none laid or thrown, the picture is as it was.
TEST_F(WindowDrawingTest, TyreMarksSparksAndDustShowWhereTheyAre) {
  SkidMarks* marks = nullptr;
  Particles* particles = nullptr;
  harness.LoadScene([&](Scene& scene) {
    SceneObject* camera = AddCamera(scene);
    camera->GetTransform().SetPosition({0, 5, -10});
    camera->GetTransform().SetEulerAngles({25, 0, 0});
    AddBox(scene, {0, 1, 30}, {0.5f, 0.5f, 0.5f, 1});  // something on the ground, far behind
    SceneObject* effects = scene.CreateObject("Effects");
    marks = effects->AddBehaviour<SkidMarks>();
    particles = effects->AddBehaviour<Particles>();
    particles->gravity = 0;  // they hold still for the picture
  });
  auto shoot = [&](float effectsShare) {
    RenderQualityProfile profile{"Effects"};
    profile.renderScale = 1;
    profile.shadows = false;
    profile.effects = effectsShare;
    RenderQuality::Of(harness.Engine()).SetActive(profile);
    return Capture(1);
  };
  const Screenshot plain = shoot(1);
  // Two marks side by side on the left, sparks on the right, a puff of dust in the middle.
  for (float x : {-3.4f, -2.6f}) marks->Add({x, 0, -2}, {x, 0, 3}, 0.4f, 1);
  for (int k = 0; k < 8; ++k)
    particles->Emit({Particles::Kind::Spark, {2.5f + 0.25f * k, 0.5f + 0.2f * k, 0.5f}, {1, 0.5f, 0}, 0.5f, {1, 0.85f, 0.3f, 1}, 0, 100});
  particles->Emit({Particles::Kind::Dust, {0, 0.8f, 0}, {}, 1.5f, {0.9f, 0.8f, 0.6f, 0.9f}, 0, 100});

  for (float share : {1.0f, 0.5f}) {
    SCOPED_TRACE(share);
    const Screenshot shot = shoot(share);
    int darker = 0, bright = 0, dusty = 0;
    for (int y = kHeight / 3; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Rgb a = At(plain, x, y), b = At(shot, x, y);
        if (x < kWidth * 9 / 20 && b.g * 100 < a.g * 70) ++darker;
        if (x > kWidth * 11 / 20 && b.r > 200 && b.g > 150 && b.b < 120 && !(a.r > 200 && a.g > 150)) ++bright;
        if (x > kWidth * 2 / 5 && x < kWidth * 3 / 5 && b.r > a.r + 40) ++dusty;
      }
    EXPECT_GT(darker, 200) << "tyre marks on the left";
    EXPECT_GT(bright, 20) << "sparks on the right";
    EXPECT_GT(dusty, 100) << "dust in the middle";
  }
  marks->Clear();
  for (SceneObject* object : {&particles->Object()}) object->SetActive(false);
  const Screenshot cleared = shoot(1);
  int changed = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (At(cleared, x, y).g != At(plain, x, y).g) ++changed;
  EXPECT_EQ(changed, 0);
}

// A sky gradient shades from the zenith colour at the top of the picture to the camera's
// background at the horizon, where the fog meets it; without one the sky is flat.
TEST_F(WindowDrawingTest, ASkyGradientMeetsTheBackgroundAtTheHorizon) {
  const Color zenith{0.05f, 0.1f, 0.45f, 1};
  harness.LoadScene([&](Scene& scene) {
    SceneObject* camera = AddCamera(scene);
    camera->GetTransform().SetEulerAngles({0, 0, 0});  // level: the horizon across the middle
    camera->AddBehaviour<SkyGradient>()->SetZenithColor(zenith);
    AddBox(scene, {0, -3, 30}, {0.9f, 0.1f, 0.1f, 1});  // something to draw, well below the view's middle
  });
  const Screenshot shot = Capture(1);
  EXPECT_TRUE(Near(At(shot, 20, 0), zenith, 12));
  EXPECT_TRUE(Near(At(shot, 20, kHeight / 2 - 4), kSky, 12));
  const Rgb between = At(shot, 20, kHeight / 4);
  EXPECT_LT(between.b, static_cast<int>(kSky.b * 255) - 10);
  EXPECT_GT(between.b, static_cast<int>(zenith.b * 255) + 10);
}

}  // namespace
}  // namespace ragdash
