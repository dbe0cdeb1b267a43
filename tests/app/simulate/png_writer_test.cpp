/*
 * Checks the PNG encoder from three sides: its checksum against a known value, its bytes against
 * the chunk layout, and its picture against an independent reader. Each size is encoded once, and
 * that one buffer is walked chunk by chunk, inflated with zlib and finally decoded with SDL_image.
 * The order matters, since the walk gathers the compressed data that the inflate step needs.
 */
#include "app/simulate/plot/png_writer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace md::plot {
namespace {

// PNG stores its numbers with the highest byte first: the bytes 0, 0, 4, 176 give 1200. The caller
// must make sure that four bytes exist from `at` on.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The CRC-32 of the nine digits is the customary check value for that algorithm, so a wrong
// polynomial, start value or final inversion shows up here.
TEST(PngWriter, ChecksumsMatchTheirStandards) {
  const std::string check = "123456789";
  const auto* data = reinterpret_cast<const uint8_t*>(check.data());
  EXPECT_EQ(Crc32(data, check.size()), 0xCBF43926u);
}

// Walks the chunks: each length, type and CRC must hold, the image data must inflate to the rows (a
// filter byte, then the pixels), and a PNG reader must give back the pixels.
TEST(PngWriter, WritesValidChunksThatInflateAndDecodeToThePixels) {
  // clang-format off
  const struct { int width, height; bool flat; } sizes[] = {
      {1, 1, false},
      {3, 2, false},
      {200, 150, false},  // more than 64 KiB of rows
      {1200, 720, true},  // a plot's size, mostly one colour
  };
  // clang-format on
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::vector<uint8_t> rgb(static_cast<size_t>(size.width * size.height * 3), 255);
    // The product wraps at 256, so neighbouring bytes differ and a swapped channel or shifted row
    // cannot go unnoticed as it would in the all-255 picture.
    if (!size.flat)
      for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> png = EncodePng(size.width, size.height, rgb);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::vector<uint8_t> zlib;
    std::vector<std::string> types;
    for (size_t at = 8; at < png.size();) {
      // A chunk takes 12 bytes besides its data: length, type and CRC, four each. Both bounds are
      // checked before the reads that rely on them, and stray bytes after the last chunk fail here
      // too.
      ASSERT_LE(at + 12, png.size());
      const uint32_t length = Big32(png, at);
      ASSERT_LE(at + 12 + length, png.size());
      const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                             png.begin() + static_cast<std::ptrdiff_t>(at + 8));
      types.push_back(type);
      // The CRC covers the type and the data but not the length, hence the start at 4 and the 4
      // extra bytes.
      EXPECT_EQ(Crc32(png.data() + at + 4, length + 4), Big32(png, at + 8 + length)) << type;
      if (type == "IHDR") {
        EXPECT_EQ(Big32(png, at + 8), static_cast<uint32_t>(size.width));
        EXPECT_EQ(Big32(png, at + 12), static_cast<uint32_t>(size.height));
      }
      if (type == "IDAT")
        zlib.insert(zlib.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
      at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    const size_t stride = static_cast<size_t>(size.width) * 3;
    // The spare byte lets a stream that is one byte too long inflate, so the size check below
    // reports it. For 3x2 the buffer has 21 bytes and 20 must be filled.
    std::vector<uint8_t> raw(static_cast<size_t>(size.height) * (stride + 1) + 1);
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &rawSize, zlib.data(), static_cast<uLong>(zlib.size())), Z_OK);
    ASSERT_EQ(rawSize, raw.size() - 1);
    for (int y = 0; y < size.height; ++y) {
      const size_t row = static_cast<size_t>(y) * (stride + 1);
      // Filter type 0 leaves the row unchanged, which is why the bytes after it can be compared
      // with the pixels directly.
      EXPECT_EQ(raw[row], 0);
      EXPECT_TRUE(std::equal(raw.begin() + static_cast<std::ptrdiff_t>(row + 1),
                             raw.begin() + static_cast<std::ptrdiff_t>(row + 1 + stride),
                             rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride)));
    }
    if (size.flat) {
      EXPECT_LT(png.size(), rgb.size() / 100) << "a flat picture deflates";
    }

    SDL_Surface* read = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(read, nullptr) << SDL_GetError();
    // The reader chooses its own surface format; converting to RGB24 gives three bytes a pixel in
    // the order of the input.
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(read);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->w, size.width);
    ASSERT_EQ(pixels->h, size.height);
    bool same = true;
    // Rows are compared one at a time because the surface's pitch may include padding beyond width
    // * 3. The result is collected in a flag so that the surface is freed before the check.
    for (int y = 0; y < size.height; ++y)
      same =
          same && std::equal(rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride),
                             rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * stride),
                             static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch);
    SDL_FreeSurface(pixels);
    EXPECT_TRUE(same) << "the decoded pixels differ";
  }
}

}  // namespace
}  // namespace md::plot
