#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include <SDL_image.h>

#include "platform/backend/sdl/sdl_painter.h"
#include "platform/backend/sdl/sprite_keys.h"
#include "platform/core/log.h"

namespace engine::testing {
namespace {

// The painter drawing into memory through SDL's software renderer, read back pixel by pixel.
class SdlPainterTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 240;
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    log.SetEcho(false);
    painter = std::make_unique<SdlPainter>(renderer, MD_SOURCE_CONTENT_DIR, log);
    // A frame is already open when a test starts, so a test of one frame may draw at once.
    Begin();
  }
  void TearDown() override {
    // The order matters: the painter's textures belong to the renderer, and the renderer draws
    // into the surface, so each goes before what it depends on.
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void Begin() {
    painter->BeginFrame({kWidth, kHeight});
    painter->Clear({0, 0, 0, 1});
  }
  // Ends the frame so that everything reaches the surface.
  void End() {
    painter->EndFrame();
    // SDL may queue draws, so without a flush the last ones could be missing from the surface.
    SDL_RenderFlush(renderer);
  }
  SDL_Color At(int x, int y) const {
    // The pitch counts bytes, and a row may be padded, so the row is found in bytes before it is
    // read as pixels.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    SDL_Color c;
    SDL_GetRGBA(pixel, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  Log log;
  std::unique_ptr<SdlPainter> painter;
};

TEST_F(SdlPainterTest, TranslucentRoundedRectanglesAreEvenAllOver) {
  struct Case {
    PixelRect rect;
    float radius;
  };
  for (const Case& c :
       {Case{{20, 20, 200, 120}, 0}, Case{{20, 20, 200, 120}, 8}, Case{{30.4f, 25.6f, 150, 90}, 30}}) {
    SCOPED_TRACE(c.radius);
    Begin();
    painter->FillRoundedRect(c.rect, c.radius, {1, 0, 0, 0.5f});
    End();
    // The probes start from the rounded place: the third case, at (30.4, 25.6), is probed from
    // (30, 26).
    const int x = static_cast<int>(std::round(c.rect.x)), y = static_cast<int>(std::round(c.rect.y));
    const int w = static_cast<int>(c.rect.width), h = static_cast<int>(c.rect.height);
    const int r = static_cast<int>(c.radius);
    // Body, the stretched top and side strips, and just inside a corner's curve.
    const int points[][2] = {{x + w / 2, y + h / 2}, {x + w / 2, y + 1},     {x + 1, y + h / 2},
                             {x + w - 2, y + h / 2}, {x + w / 2, y + h - 2}, {x + r, y + r}};
    for (const auto& p : points) {
      const SDL_Color got = At(p[0], p[1]);
      // Half of 255 is about 128; a pixel covered by two of the rectangle's pieces would be
      // blended twice and read about 191.
      EXPECT_NEAR(got.r, 128, 2) << p[0] << "," << p[1];
      EXPECT_EQ(got.g, 0);
    }
    EXPECT_EQ(At(x - 2, y + h / 2).r, 0) << "nothing outside";
    EXPECT_EQ(At(x + w + 1, y + h / 2).r, 0);
    // With a radius of 0 the corner pixel is filled, so it is checked only for the round cases.
    if (r > 4) {
      EXPECT_EQ(At(x, y).r, 0) << "the corner is round";
    }
  }
}

TEST_F(SdlPainterTest, AGlowAddsUpToItsColoursOpacityInTheMiddle) {
  for (const float alpha : {0.3f, 0.6f, 0.95f}) {
    SCOPED_TRACE(alpha);
    Begin();
    painter->FillRound({160, 120}, {90, 0}, {0, 90}, RoundFill::Glow, {1, 1, 1, alpha});
    End();
    // The background is black, so the red read back is the opacity itself: 0.6 gives 153.
    EXPECT_NEAR(At(160, 120).r, alpha * 255, 4);
    EXPECT_LT(At(160 + 60, 120).r, At(160 + 20, 120).r) << "fading outwards";
    // The glow reaches 90 pixels from its centre, and this is 95 away.
    EXPECT_EQ(At(160 + 95, 120).r, 0);
  }
}

TEST_F(SdlPainterTest, ShapesStayBelowWhatIsDrawnAfterThem) {
  // The polygons and the rectangle alternate, so polygons put off to the end of the frame would
  // come out on top. The red square alone covers (150, 150), the blue rectangle lies over it at
  // (100, 100), and the small green square lies over both at (70, 70).
  const Vector2 square[] = {{40, 40}, {200, 40}, {200, 200}, {40, 200}};
  painter->FillPolygon(square, {1, 0, 0, 1});
  painter->FillRoundedRect({20, 20, 100, 100}, 0, {0, 0, 1, 1});
  const Vector2 small[] = {{60, 60}, {80, 60}, {80, 80}, {60, 80}};
  painter->FillPolygon(small, {0, 1, 0, 1});
  End();
  EXPECT_EQ(At(150, 150).r, 255);
  EXPECT_EQ(At(100, 100).b, 255);
  EXPECT_EQ(At(70, 70).g, 255);
}

TEST_F(SdlPainterTest, PicturesStayWithinTheTextureBudget) {
  // A picture at many sizes, each held until it settles, as a tween never does.
  SpriteDraw sprite;
  const std::string path = "art/ui/slot.svg";
  sprite.path = &path;
  // Sizes run from 200 to 980 in steps of 20, which makes 40, the least number of textures
  // expected below.
  for (int size = 200; size < 1000; size += 20) {
    sprite.rect = {0, 0, static_cast<float>(size), static_cast<float>(size)};
    for (uint64_t frame = 0; frame < SdlPainter::kSettleFrames; ++frame) {
      Begin();
      painter->DrawSprite(sprite);
      End();
    }
  }
  EXPECT_LE(painter->textures().bytes(), SdlPainter::kTextureBudget);
  // The number made counts evicted textures too, so it shows that the budget was kept by dropping
  // textures and not by failing to make them.
  EXPECT_GE(painter->textures().texturesMade(), 40u) << "each size rasterised once held";
  EXPECT_FALSE(log.Contains("cannot"));
}

// A picture drifting in size (held a few frames at each) is made once at a step of sizes near it,
// which serves the whole drift; held until it settles, it gets its own size.
TEST_F(SdlPainterTest, APictureDriftingInSizeIsMadeAtAStepUntilItSettles) {
  const std::string path = "art/ui/slot.svg";
  SpriteDraw sprite;
  sprite.path = &path;
  struct Step {
    float size;
    uint64_t frames;
    size_t made;  // textures made so far
  };
  // The steps share one painter and its cache, so their order matters: 505 can borrow only because
  // 500 was made before it, and the count is a running total. The last step repeats a settled size
  // and makes nothing.
  const Step steps[] = {
      {500, 2, 1},                          // first seen: its own size at once
      {505, 3, 2},                          // borrows 500, then held: the step above it
      {510, 3, 2},                          // the same step
      {510, SdlPainter::kSettleFrames, 3},  // settled: its own
      {510, 2, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.size);
    sprite.rect = {0, 0, step.size, step.size};
    for (uint64_t frame = 0; frame < step.frames; ++frame) {
      Begin();
      painter->DrawSprite(sprite);
      End();
    }
    EXPECT_EQ(painter->textures().texturesMade(), step.made);
  }
  EXPECT_FALSE(log.Contains("cannot"));
}

TEST_F(SdlPainterTest, PicturesThatDifferOnlyInSizeOrColourKeepTheirOwnTextures) {
  const std::string path = "art/ui/slot.svg", label = "88";
  SpriteDraw small, large;
  small.path = large.path = &path;
  small.rect = {0, 0, 100, 100};
  // Only the width differs from the small one, so a texture must be told apart by both of its
  // sides.
  large.rect = {0, 0, 160, 100};
  TextDraw red, blue, redLarger, redOutlined, blueOutlined;
  red.text = blue.text = redLarger.text = redOutlined.text = blueOutlined.text = &label;
  red.rect = blue.rect = redLarger.rect = redOutlined.rect = blueOutlined.rect = {0, 0, 300, 200};
  red.color = redLarger.color = redOutlined.color = blueOutlined.color = {1, 0, 0, 1};
  blue.color = {0, 0, 1, 1};
  redLarger.pixelSize = 64;
  redOutlined.outline = blueOutlined.outline = true;
  redOutlined.outlineColor = {0, 0, 0, 1};
  blueOutlined.outlineColor = {0, 0, 1, 1};
  // With exact sizes a new size gets its own texture on its first draw; otherwise it might borrow
  // one of a nearby size and the count would not rise.
  painter->SetExactSizes(true);
  const auto draw = [this](const auto& what) {
    Begin();
    // The lambda is compiled once for each type it is given, and only the call that fits that type
    // is kept.
    if constexpr (std::is_same_v<std::decay_t<decltype(what)>, SpriteDraw>)
      painter->DrawSprite(what);
    else
      painter->DrawText(what);
    End();
    return painter->textures().texturesMade();
  };
  struct Pair {
    const char* name;
    std::function<size_t()> first, second;
  };
  const Pair pairs[] = {
      {"picture size", [&] { return draw(small); }, [&] { return draw(large); }},
      {"label colour", [&] { return draw(red); }, [&] { return draw(blue); }},
      {"label size", [&] { return draw(red); }, [&] { return draw(redLarger); }},
      {"outline colour", [&] { return draw(redOutlined); }, [&] { return draw(blueOutlined); }},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    // The count covers all pairs so far, and the red label was already made for the colour pair
    // when the size pair draws it. So only the rise from the first to the second is checked, not
    // the first number.
    const size_t first = pair.first();
    const size_t second = pair.second();
    EXPECT_GT(second, first) << "the second is a picture of its own";
    // Drawing the first again must leave the count alone: had the second taken its place in the
    // cache, it would be made anew.
    EXPECT_EQ(pair.first(), second) << "the first is found again";
    EXPECT_EQ(pair.second(), second);
  }
  EXPECT_FALSE(log.Contains("cannot"));
}

// The painter keeps a bounded set of fitted labels, the least recently used giving way: a label
// whose fit was pushed out by many others is fitted again, and drawn as it was.
TEST_F(SdlPainterTest, ALabelWhoseFitGaveWayIsDrawnAsBefore) {
  const std::string wrapped = "Watch a video for a reward";
  TextDraw label;
  label.text = &wrapped;
  label.rect = {10, 10, 150, 200};
  label.pixelSize = 28;
  label.minPixelSize = 24;
  painter->SetExactSizes(true);
  const auto shot = [this](const TextDraw& draw) {
    Begin();
    painter->DrawText(draw);
    End();
    const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
    return std::vector<uint32_t>(pixels, pixels + surface->pitch / 4 * surface->h);
  };
  const std::vector<uint32_t> first = shot(label);
  ASSERT_NE(first, shot({}));
  std::string other;
  TextDraw each = label;
  each.text = &other;
  for (int i = 0; i < 1200; ++i) {
    other = std::to_string(i) + " coins to go";
    shot(each);
  }
  EXPECT_EQ(shot(label), first);
}

TEST_F(SdlPainterTest, APictureFarLargerThanTheScreenIsRasterisedSmallerAndScaledUp) {
  painter->SetExactSizes(true);
  const std::string path = "art/battle/stage_background.svg";  // opaque all over
  SpriteDraw sprite;
  sprite.path = &path;
  sprite.rect = {0, 0, 1080, 1920};  // far more than a large picture on this small screen
  // SetUp has already begun the frame.
  painter->DrawSprite(sprite);
  End();
  EXPECT_LE(painter->textures().bytes(), SdlPainter::kLargePicture);
  // The lower bound shows that the picture is shrunk just enough to fit the limit, and not made
  // coarser than it needs to be.
  EXPECT_GT(painter->textures().bytes(), SdlPainter::kLargePicture * 9 / 10);
  // Both opposite corners are probed, because a smaller raster that was not scaled up would leave
  // the far one black.
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}, std::pair{kWidth / 2, 10}}) {
    const SDL_Color c = At(x, y);
    EXPECT_GT(c.r + c.g + c.b, 0) << "covered at " << x << "," << y;
  }
  EXPECT_FALSE(log.Contains("cannot"));
}

// Whatever goes through the renderer after a shape lies over it, on every way shapes are drawn
// (the batch straight into the screen, the layer, triangles): a shape waiting to be drawn must not
// end up over a later sprite, fill or clear, nor be cut by a later clip.
TEST(SdlPainterOrderTest, NothingTheRendererDrawsOvertakesAWaitingShape) {
  enum class Way { Batch, Layer, Triangles };
  constexpr int kSize = 200, kX = 100, kY = 100;
  const std::string background = "art/battle/stage_background.svg";  // opaque all over
  struct Call {
    const char* name;
    std::function<void(Painter&)> draw;
  };
  const std::vector<Call> calls = {
      {"clear",
       [](Painter& p) {
         p.Clear({0, 0.5f, 1, 1});
       }},
      {"sprite",
       [&background](Painter& p) {
         SpriteDraw sprite;
         sprite.path = &background;
         sprite.rect = {0, 0, kSize, kSize};
         p.DrawSprite(sprite);
       }},
      {"rounded rectangle",
       [](Painter& p) {
         p.FillRoundedRect({20, 20, 160, 160}, 12, {0, 0, 1, 1});
       }},
      {"clip", [](Painter& p) {
         const PixelRect corner{0, 0, 10, 10};  // the shape lies outside it, and must show whole
         p.SetClip(&corner);
       }}};
  Log log;
  log.SetEcho(false);
  for (const Way way : {Way::Batch, Way::Layer, Way::Triangles}) {
    for (const Call& call : calls) {
      SCOPED_TRACE(::testing::Message() << "way " << static_cast<int>(way) << ", then a " << call.name);
      // The call alone, and after a red shape over the point looked at.
      SDL_Color alone{}, after{};
      for (const bool shapeFirst : {false, true}) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
            0, kSize, kSize, 32, way == Way::Batch ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        {
          SdlPainter painter(renderer, MD_SOURCE_CONTENT_DIR, log);
          if (way == Way::Batch) painter.SetDirectTarget(surface, {0, 0, kSize, kSize});
          painter.SetShapeGeometry(way == Way::Triangles);
          painter.BeginFrame({kSize, kSize});
          painter.Clear({0, 0, 0, 1});
          if (shapeFirst) {
            const Vector2 square[] = {{60, 60}, {140, 60}, {140, 140}, {60, 140}};
            painter.FillPolygon(square, {1, 0, 0, 1});
          }
          call.draw(painter);
          painter.EndFrame();
          SDL_RenderFlush(renderer);
          const auto* row = static_cast<const uint8_t*>(surface->pixels) + kY * surface->pitch;
          SDL_Color& c = shapeFirst ? after : alone;
          SDL_GetRGBA(reinterpret_cast<const uint32_t*>(row)[kX], surface->format, &c.r, &c.g, &c.b, &c.a);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
      }
      if (std::string_view(call.name) == "clip") {
        EXPECT_EQ(after.r, 255) << "the shape, drawn whole";
        continue;
      }
      EXPECT_EQ(after.r, alone.r);
      EXPECT_EQ(after.g, alone.g);
      EXPECT_EQ(after.b, alone.b);
    }
  }
  EXPECT_FALSE(log.Contains("cannot"));
}

TEST(PictureSizesTest, APathKeepsItsEntrySoTexturesMayNameIt) {
  PictureSizes sizes;
  std::string path = "art/ui/slot.svg";
  sizes[path].emplace_back(100, 100);
  // The view points into the table's own copy of the path, not into the caller's string.
  const std::string_view kept = sizes.Kept(path);
  path.assign("art/ui/other.svg");  // the caller's string changes; the kept name does not
  EXPECT_EQ(kept, "art/ui/slot.svg");
  ASSERT_NE(sizes.Find(kept), nullptr);
  EXPECT_EQ(sizes.Find(kept)->size(), 1u);
  sizes.erase(kept);
  EXPECT_EQ(sizes.Find("art/ui/slot.svg"), nullptr) << "no sizes left";
  // The addresses are compared, not the text: erasing drops the sizes but leaves the stored name
  // in place, so views handed out earlier still point to it.
  EXPECT_EQ(sizes.Kept("art/ui/slot.svg").data(), kept.data()) << "the entry stays";
  EXPECT_TRUE(sizes["art/ui/slot.svg"].empty());
}

TEST(SpriteKeysTest, APathMayNameTheViewOfAPartOfAnSvg) {
  struct Case {
    const char* path;
    bool part;
    sprite_keys::ViewBox box;
  };
  // The four numbers may be parted by commas, spaces or both. Refused are a path without a view, a
  // file that is not an SVG, three numbers, a width of 0 and a missing closing bracket.
  const Case cases[] = {
      {"art/a.svg#svgView(viewBox(160,420,920,1500))", true, {160, 420, 920, 1500}},
      {"art/a.svg#svgView(viewBox(0.5 1 2.25 3))", true, {0.5, 1, 2.25, 3}},
      {"art/a.svg#svgView(viewBox(1, 2, 3, 4))", true, {1, 2, 3, 4}},
      {"art/a.svg", false, {}},
      {"art/a.png#svgView(viewBox(1,2,3,4))", false, {}},
      {"art/a.svg#svgView(viewBox(1,2,3))", false, {}},
      {"art/a.svg#svgView(viewBox(1,2,0,4))", false, {}},
      {"art/a.svg#svgView(viewBox(1,2,3,4)", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    sprite_keys::ViewBox box;
    EXPECT_EQ(sprite_keys::FragmentViewBox(c.path, box), c.part);
    // Being an SVG depends on the file before the "#", so a path with a malformed view still
    // counts as one.
    EXPECT_TRUE(sprite_keys::IsSvg(c.path) == std::string_view(c.path).starts_with("art/a.svg"));
    // After a refusal the box is not looked at, so callers should not count on what it holds.
    if (!c.part) continue;
    EXPECT_EQ(box.x, c.box.x);
    EXPECT_EQ(box.y, c.box.y);
    EXPECT_EQ(box.width, c.box.width);
    EXPECT_EQ(box.height, c.box.height);
  }
}

TEST_F(SdlPainterTest, APartOfAPictureLooksLikeThatPartOfTheWhole) {
  painter->SetExactSizes(true);
  const std::string whole = "art/battle/stage_background.svg";
  const std::string part = whole + "#svgView(viewBox(540,960,540,960))";  // the lower right quarter
  SpriteDraw sprite;
  sprite.path = &whole;
  // At a tenth of 1080 by 1920, the lower right quarter falls on columns 54 to 107 and rows 96 to
  // 191, the pixels gathered below.
  sprite.rect = {0, 0, 108, 192};  // a tenth
  painter->DrawSprite(sprite);
  End();
  std::vector<SDL_Color> expected;
  for (int y = 96; y < 192; ++y)
    for (int x = 54; x < 108; ++x) expected.push_back(At(x, y));
  // Beginning again clears the whole picture away, which the check at (60, 50) depends on.
  Begin();
  sprite.path = &part;
  sprite.rect = {0, 0, 54, 96};
  painter->DrawSprite(sprite);
  End();
  // The same pixels, but for the smoothing of a few edges (the shapes sit elsewhere in the
  // rasteriser's own coordinates).
  int worst = 0, differing = 0;
  // The index walks the gathered pixels in the order they were pushed, row by row.
  size_t i = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 54; ++x, ++i) {
      const SDL_Color a = At(x, y), b = expected[i];
      const int difference = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      worst = std::max(worst, difference);
      differing += difference > 2;
    }
  EXPECT_LE(worst, 16);
  // One pixel in a hundred, 51 of 5184, may differ by more than 2.
  EXPECT_LE(differing, 54 * 96 / 100);
  // The whole picture covered this pixel in the first frame; the part is only 54 wide.
  EXPECT_EQ(At(60, 50).r, 0) << "only the part is drawn, at its own size";
  EXPECT_FALSE(log.Contains("cannot"));
}

// A large translucent picture (the advertisement's full-screen glow) made in the background costs the
// frame that makes its texture milliseconds: that frame shows a stand-in (nothing), the next the picture.
TEST(SdlPainterLargePictureTest, ALargeTranslucentPictureShowsTheFrameAfterItsTextureIsMade) {
  constexpr int kWidth = 1080, kHeight = 1920;
  const std::string path = "art/ads/backdrop_glow.svg";
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(screen, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen);
  Log log;
  log.SetEcho(false);
  {
    SdlPainter painter(renderer, MD_SOURCE_CONTENT_DIR, log);
    painter.SetAsyncLoads(true);
    SpriteDraw sprite;
    sprite.path = &path;
    sprite.rect = {0, 0, kWidth, kHeight};
    // Whether anything of the picture reached the cleared screen, and whether a stand-in showed.
    const auto frame = [&](bool& standIn) {
      painter.BeginFrame({kWidth, kHeight});
      painter.Clear({0, 0, 0, 1});
      painter.DrawSprite(sprite);
      standIn = painter.TakeDrawNotes().standIn;
      painter.EndFrame();
      SDL_RenderFlush(renderer);
      for (int y = 0; y < kHeight; y += 8) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(screen->pixels) +
                                                            y * screen->pitch);
        for (int x = 0; x < kWidth; x += 8)
          if ((row[x] & 0xffffffu) != 0) return true;
      }
      return false;
    };
    bool standIn = false;
    for (size_t frames = 0, made = 0; made == 0; ++frames) {
      ASSERT_LT(frames, 1000000u) << "never arrived";
      EXPECT_FALSE(frame(standIn)) << "the frame that made it too";
      EXPECT_TRUE(standIn);
      made = painter.textures().texturesMade();
      if (made == 0) std::this_thread::yield();
    }
    EXPECT_TRUE(frame(standIn)) << "the frame after";
    EXPECT_FALSE(standIn);
  }
  EXPECT_FALSE(log.Contains("cannot"));
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(screen);
}

// A background larger than a few megabytes reaches the screen in bands of rows (a texture each,
// made a frame apiece when loaded in the background). Drawn at its own size it shows its raster's
// pixels exactly; drawn scaled (borrowed for a nearby size) it looks like one texture scaled.
TEST(SdlPainterBandsTest, ALargeBackgroundInBandsLooksLikeItsRaster) {
  constexpr int kWidth = 1080, kHeight = 1920;
  const std::string path = "art/battle/stage_background.svg";  // opaque all over
  // The picture as one texture, drawn by SDL at `rect`.
  SDL_RWops* file = SDL_RWFromFile((std::string(MD_SOURCE_CONTENT_DIR) + "/" + path).c_str(), "rb");
  ASSERT_NE(file, nullptr);
  SDL_Surface* raster = IMG_LoadSizedSVG_RW(file, kWidth, kHeight);
  SDL_RWclose(file);
  ASSERT_NE(raster, nullptr);
  ASSERT_EQ(raster->w, kWidth);
  // The picture is opaque, so copying its pixels gives what blending them would, without any
  // rounding.
  SDL_SetSurfaceBlendMode(raster, SDL_BLENDMODE_NONE);
  // Draws the raster as a single texture with linear scaling; the texture and renderer go at once
  // and only the pixels in the target surface remain.
  const auto reference = [&](SDL_Surface* into, SDL_FRect rect) {
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(into);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, raster);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_RenderCopyF(renderer, texture, nullptr, &rect);
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
  };
  struct Case {
    const char* name;
    bool async;
    float width, height;   // drawn at, after two frames at the picture's own size
    int worst, differing;  // per channel; pixels differing by more than 2
  };
  const Case cases[] = {
      {"at once, own size", false, kWidth, kHeight, 0, 0},
      {"in the background, own size", true, kWidth, kHeight, 0, 0},
      {"borrowed for a smaller size", false, 1000, 1778, 16, kWidth * kHeight / 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* drawn = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(drawn && expected);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(drawn);
    Log log;
    log.SetEcho(false);
    {
      // The painter lives in a block of its own so that it is gone before its renderer is
      // destroyed; the surface it drew on is read after that.
      SdlPainter painter(renderer, MD_SOURCE_CONTENT_DIR, log);
      painter.SetAsyncLoads(c.async);
      SpriteDraw sprite;
      sprite.path = &path;
      const auto frame = [&](PixelRect rect) {
        painter.BeginFrame({kWidth, kHeight});
        painter.Clear({0, 0, 0, 1});
        sprite.rect = rect;
        painter.DrawSprite(sprite);
        painter.EndFrame();
        SDL_RenderFlush(renderer);
      };
      int frames = 0;
      // At least two frames are drawn at the picture's own size, then more for as long as pictures
      // are still on their way.
      for (; frames < 2 || painter.pendingPictures() > 0; ++frames) {
        // The limit turns a load that never ends into a failure instead of a hang.
        ASSERT_LT(frames, 1000000) << "never arrived";
        frame({0, 0, kWidth, kHeight});
        if (painter.pendingPictures() > 0) std::this_thread::yield();
      }
      if (c.async) {
        EXPECT_GE(frames, 3) << "a band a frame";
      }
      // The smaller size is drawn for this one frame only, too briefly to get a raster of its own,
      // so the bands made for the full size are scaled.
      frame({0, 0, c.width, c.height});
    }
    // Around the smaller rectangle both surfaces are black: the painter cleared its frame, and SDL
    // zeroes a new surface.
    reference(expected, {0, 0, c.width, c.height});
    int worst = 0, differing = 0;
    for (int y = 0; y < kHeight; ++y) {
      const auto* a = reinterpret_cast<const uint8_t*>(drawn->pixels) + y * drawn->pitch;
      const auto* b = reinterpret_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
      // A pixel takes four bytes in this format but has only three colours, so the fourth byte is
      // left out of the comparison.
      for (int x = 0; x < kWidth * 4; x += 4) {
        int difference = 0;
        for (int channel = 0; channel < 3; ++channel)
          difference = std::max(difference, std::abs(a[x + channel] - b[x + channel]));
        worst = std::max(worst, difference);
        differing += difference > 2;
      }
    }
    // At its own size not one channel may differ. Scaled, a channel may be off by 16, and 20736
    // pixels, one in a hundred, by more than 2.
    EXPECT_LE(worst, c.worst);
    EXPECT_LE(differing, c.differing);
    EXPECT_FALSE(log.Contains("cannot"));
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(drawn);
    SDL_FreeSurface(expected);
  }
  SDL_FreeSurface(raster);
}

}  // namespace
}  // namespace engine::testing
