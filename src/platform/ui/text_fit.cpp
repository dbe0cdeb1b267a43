#include "platform/ui/text_fit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kSlack = 1;  // pixels a line may pass its box by (rounding)

// Calls `visit` with each line of the text, without its break.
template <class Visit>
void ForEachLine(std::string_view text, Visit visit) {
  size_t at = 0;
  for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', at)) {
    visit(text.substr(at, end - at));
    at = end + 1;
  }
  visit(text.substr(at));
}

Vector2 BlockSize(std::string_view text, int pixelSize, bool outline, TextMeasure& measure) {
  float width = 0, height = 0;
  size_t lines = 0;
  ForEachLine(text, [&](std::string_view line) {
    const Vector2 size = measure.LineSize(line, pixelSize, outline);
    width = std::max(width, size.x);
    height = std::max(height, size.y);
    ++lines;
  });
  height += static_cast<float>(lines - 1) * measure.LineSkip(pixelSize);
  return {width, height};
}

bool Within(Vector2 size, Vector2 box) {
  return size.x <= box.x + kSlack && (box.y <= 0 || size.y <= box.y + kSlack);
}

// The code point starting at `at` and its length in bytes.
char32_t CodePoint(std::string_view text, size_t at, size_t& length) {
  const auto byte = static_cast<unsigned char>(text[at]);
  length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  length = std::min(length, text.size() - at);
  char32_t c = length == 1 ? byte : static_cast<char32_t>(byte & (0x3Fu >> (length - 1)));
  for (size_t i = 1; i < length; ++i)
    c = (c << 6) | static_cast<char32_t>(static_cast<unsigned char>(text[at + i]) & 0x3Fu);
  return c;
}

bool Wide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Punctuation that stays with the character before it.
bool Closing(char32_t c) {
  static constexpr char32_t kClosing[] = {U'，', U'。', U'！', U'？', U'：', U'；', U'、', U'）', U'》', U'”',
                                          U'’',  U'!',  U'?',  U'.',  U',',  U':',  U';',  U')',  U'%'};
  return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}

// Calls `visit` with the pieces a line may break between, in order and together the whole line:
// words with the spaces after them, and single wide characters (with the punctuation that closes
// them).
template <class Visit>
void ForEachPiece(std::string_view line, Visit visit) {
  size_t start = 0, at = 0;
  char32_t previous = 0;
  while (at < line.size()) {
    size_t length = 0;
    const char32_t c = CodePoint(line, at, length);
    const bool breakBefore = at > start && !Closing(c) &&
                             ((previous == U' ' && c != U' ') || Wide(c) || (Wide(previous) && c != U' '));
    if (breakBefore) {
      visit(line.substr(start, at - start));
      start = at;
    }
    previous = c;
    at += length;
  }
  if (start < line.size()) visit(line.substr(start));
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

void WrapTextInto(std::string& out, std::string_view text, float width, int pixelSize, bool outline,
                  TextMeasure& measure) {
  out.clear();
  bool firstLine = true;
  ForEachLine(text, [&](std::string_view line) {
    if (!firstLine) out += '\n';
    firstLine = false;
    // The line's pieces since the last break: a stretch of the line, so nothing is copied to try one more.
    size_t current = 0;
    ForEachPiece(line, [&](std::string_view piece) {
      const size_t from = static_cast<size_t>(piece.data() - line.data());
      const std::string_view candidate = line.substr(current, from + piece.size() - current);
      if (from > current && measure.LineSize(TrimEnd(candidate), pixelSize, outline).x > width + kSlack) {
        out += TrimEnd(line.substr(current, from - current));
        out += '\n';
        current = from;
      }
    });
    out += TrimEnd(line.substr(current));
  });
}

std::string WrapText(const std::string& text, float width, int pixelSize, bool outline,
                     TextMeasure& measure) {
  std::string out;
  WrapTextInto(out, text, width, pixelSize, outline, measure);
  return out;
}

void FitTextInto(FittedText& fitted, std::string_view text, Vector2 box, int pixelSize, int minPixelSize,
                 bool outline, TextMeasure& measure) {
  fitted.text.assign(text);
  fitted.pixelSize = pixelSize;
  fitted.size = BlockSize(text, pixelSize, outline, measure);
  fitted.fits = true;
  if (box.x <= 0 || Within(fitted.size, box)) return;
  minPixelSize = std::clamp(minPixelSize, 1, pixelSize);
  const auto take = [&fitted](int size, Vector2 drawn, bool fits) {
    fitted.pixelSize = size;
    fitted.size = drawn;
    fitted.fits = fits;
  };
  // As it is, smaller: sizes scale the text about evenly, so start from that guess.
  const auto firstGuess = [&](Vector2 size, int from) {
    float scale = box.x / std::max(size.x, 1.0f);
    if (box.y > 0) scale = std::min(scale, box.y / std::max(size.y, 1.0f));
    return std::clamp(static_cast<int>(std::floor(static_cast<float>(from) * scale)), 1, from);
  };
  for (int size = std::max(minPixelSize, firstGuess(fitted.size, pixelSize)); size >= minPixelSize; --size) {
    const Vector2 drawn = BlockSize(text, size, outline, measure);
    if (Within(drawn, box)) return take(size, drawn, true);
  }
  // Wrapped, from the largest size down.
  for (int size = pixelSize; size >= minPixelSize; --size) {
    WrapTextInto(fitted.text, text, box.x, size, outline, measure);
    const Vector2 drawn = BlockSize(fitted.text, size, outline, measure);
    if (Within(drawn, box)) return take(size, drawn, true);
  }
  // Too much for the box: smaller than the minimum rather than cut.
  WrapTextInto(fitted.text, text, box.x, minPixelSize, outline, measure);
  Vector2 drawn = BlockSize(fitted.text, minPixelSize, outline, measure);
  int size = firstGuess(drawn, minPixelSize);
  drawn = BlockSize(fitted.text, size, outline, measure);
  while (size > 1 && !Within(drawn, box)) drawn = BlockSize(fitted.text, --size, outline, measure);
  take(size, drawn, false);
}

FittedText FitText(const std::string& text, Vector2 box, int pixelSize, int minPixelSize, bool outline,
                   TextMeasure& measure) {
  FittedText fitted;
  FitTextInto(fitted, text, box, pixelSize, minPixelSize, outline, measure);
  return fitted;
}

}  // namespace engine
