#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/retained_painter.h"

namespace engine::testing {
namespace {

// Notes which draws reach it: a circle by its centre's x, a box by its width.
class Recorder final : public Painter {
 public:
  std::vector<std::string> played;

  void Clear(Color) override { played.push_back("clear"); }
  void SetClip(const PixelRect*) override {}
  void FillRoundedRect(PixelRect rect, float, Color) override {
    played.push_back("box " + std::to_string(static_cast<int>(rect.width)));
  }
  void FillCircle(Vector2 center, float, Color) override {
    played.push_back("circle " + std::to_string(static_cast<int>(center.x)));
  }
  void FillPolygon(std::span<const Vector2>, Color) override { played.push_back("polygon"); }
  void StrokePolyline(std::span<const Vector2>, float, float, Color) override { played.push_back("stroke"); }
  void DrawSprite(const SpriteDraw&) override { played.push_back("sprite"); }
  void DrawText(const TextDraw&) override { played.push_back("text"); }
};

constexpr Vector2 kScreen{400, 800};

struct Cover {
  const char* what;
  PixelRect box;
  float radius;
  float alpha;
  bool hides;  // the circle under it, moving, is neither played nor redrawn
};

// A full-screen advertisement over a game that keeps moving under it: the moves are hidden, so
// nothing is redrawn; a box that lets anything of them show keeps them.
TEST(RetainedPainter, AnOpaqueBoxHidesTheDrawsUnderIt) {
  const Cover covers[] = {
      {"the whole screen", {0, 0, kScreen.x, kScreen.y}, 0, 1, true},
      {"beyond the screen", {-10, -10, kScreen.x + 20, kScreen.y + 20}, 0, 1, true},
      {"the lower half, where the circle is", {0, 400, kScreen.x, 400}, 0, 1, true},
      {"translucent", {0, 0, kScreen.x, kScreen.y}, 0, 0.9f, false},
      {"rounded corners", {0, 0, kScreen.x, kScreen.y}, 12, 1, false},
      {"the upper half, away from the circle", {0, 0, kScreen.x, 400}, 0, 1, false},
      {"down to the circle's middle", {0, 0, kScreen.x, 640}, 0, 1, false},
  };
  for (const Cover& cover : covers) {
    SCOPED_TRACE(cover.what);
    Recorder target;
    RetainedPainter retained(target);
    const auto frame = [&](float circleX, bool redrawAll) {
      target.played.clear();
      retained.BeginFrame(kScreen, redrawAll);
      retained.Clear(Color::White());
      retained.FillCircle({circleX, 640}, 20, Color{1, 0, 0, 1});
      retained.FillRoundedRect(cover.box, cover.radius, Color{0, 0, 0.3f, cover.alpha});
      retained.FillCircle({200, 100}, 10, Color::White());  // over the box: always shown
      retained.EndFrame();
    };
    frame(100, true);
    const std::string box = "box " + std::to_string(static_cast<int>(cover.box.width));
    const std::vector<std::string> whole =
        cover.hides ? std::vector<std::string>{box, "circle 200"}
                    : std::vector<std::string>{"clear", "circle 100", box, "circle 200"};
    if (cover.box.y > 0 && cover.hides)  // the clear shows above the box
      EXPECT_EQ(target.played, (std::vector<std::string>{"clear", box, "circle 200"}));
    else
      EXPECT_EQ(target.played, whole);
    frame(140, false);
    EXPECT_EQ(retained.redrawn().empty(), cover.hides);
    EXPECT_EQ(target.played.empty(), cover.hides);
  }
}

}  // namespace
}  // namespace engine::testing
