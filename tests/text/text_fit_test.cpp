#include "platform/ui/text_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Every character half as wide as the size (a CJK one a whole size), lines a size high.
class FakeMeasure : public TextMeasure {
 public:
  Vector2 LineSize(std::string_view line, int pixelSize, bool outline) override {
    float width = 0;
    for (size_t i = 0; i < line.size();) {
      const auto byte = static_cast<unsigned char>(line[i]);
      const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
      width += static_cast<float>(pixelSize) * (length == 3 ? 1.0f : 0.5f);
      i += length;
    }
    const float ring = outline ? 2 : 0;
    return {width + ring, static_cast<float>(pixelSize) + ring};
  }
  float LineSkip(int pixelSize) override { return static_cast<float>(pixelSize); }
};

TEST(TextFit, ShrinksThenWrapsAndSaysWhenNothingFits) {
  FakeMeasure measure;
  const struct {
    const char* what;
    std::string text;
    Vector2 box;
    int size, minSize;
    std::string lines;
    int fittedSize;
    bool fits;
  } cases[] = {
      {"fits as it is", "Play", {200, 60}, 40, 24, "Play", 40, true},
      {"shrinks", "Settings", {200, 60}, 60, 30, "Settings", 50, true},
      {"wraps at a space", "Screen Shake", {130, 100}, 40, 30, "Screen\nShake", 40, true},
      {"wraps between CJK", "你确定移除它吗？", {200, 100}, 40, 30, "你确定移除\n它吗？", 40, true},
      {"punctuation stays with its character", "好的，走吧", {80, 200}, 40, 30, "好\n的，\n走吧", 40, true},
      {"keeps its own breaks", "ab\ncd", {100, 100}, 40, 20, "ab\ncd", 40, true},
      {"too long for the box", "Watch a video", {100, 20}, 40, 30, "Watch\na\nvideo", 6, false},
  };
  // One result filled again case after case, as the painter keeps them: the same answers, in the
  // text's own room (a fight's new labels must not allocate).
  FittedText kept;
  kept.text.reserve(64);
  const char* room = kept.text.data();
  for (const auto& c : cases) {
    const FittedText fitted = FitText(c.text, c.box, c.size, c.minSize, false, measure);
    EXPECT_EQ(fitted.text, c.lines) << c.what;
    EXPECT_EQ(fitted.pixelSize, c.fittedSize) << c.what;
    EXPECT_EQ(fitted.fits, c.fits) << c.what;
    EXPECT_LE(fitted.size.x, c.box.x + 1) << c.what;
    EXPECT_LE(fitted.size.y, c.box.y + 1) << c.what;
    FitTextInto(kept, c.text, c.box, c.size, c.minSize, false, measure);
    EXPECT_EQ(kept.text, c.lines) << c.what;
    EXPECT_EQ(kept.pixelSize, c.fittedSize) << c.what;
    EXPECT_EQ(kept.fits, c.fits) << c.what;
    EXPECT_EQ(kept.size.x, fitted.size.x) << c.what;
    EXPECT_EQ(kept.size.y, fitted.size.y) << c.what;
    EXPECT_EQ(kept.text.data(), room) << c.what;
  }
}

}  // namespace
}  // namespace engine
