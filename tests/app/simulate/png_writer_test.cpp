/*
 * Checks the PNG encoder by taking its output apart again, without a PNG library. The checksum
 * functions are first tested against known values, because the second test then relies on them.
 * That test goes from the signature to the chunks, from the joined IDAT data to the stored blocks,
 * and from those to the pixel rows.
 */
#include "app/simulate/plot/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace md::plot {
namespace {

// PNG numbers are big-endian. The bytes are widened before the shift, since a byte of 128 or more
// shifted by 24 would not fit a signed int. There is no bounds check, so callers first make sure
// that at + 3 is inside.
uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST(PngWriter, ChecksumsMatchTheirStandards) {
  const std::string check = "123456789";
  const auto* data = reinterpret_cast<const uint8_t*>(check.data());
  EXPECT_EQ(Crc32(data, check.size()), 0xCBF43926u);
  const std::string wiki = "Wikipedia";
  EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);
  // Adler-32 starts its first sum at 1, so empty input gives 1.
  EXPECT_EQ(Adler32(nullptr, 0), 1u);
}

// Walks the chunks: each length, type and CRC must hold, and the stored blocks must give back the
// rows (a filter byte, then the pixels) with the zlib trailer's checksum.
TEST(PngWriter, WritesValidChunksAndStoredBlocks) {
  // clang-format off
  const struct { int width, height; } sizes[] = {
      {1, 1},
      {3, 2},
      {200, 150},  // more than one stored block of 65535 bytes
  };
  // clang-format on
  for (const auto& size : sizes) {
    std::vector<uint8_t> rgb(static_cast<size_t>(size.width * size.height * 3));
    // The values wrap at 256, but neighbouring bytes and rows still differ, so misplaced data is
    // noticed.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> png = EncodePng(size.width, size.height, rgb);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::vector<uint8_t> zlib;
    std::vector<std::string> types;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so each step moves by 12
    // plus the length.
    for (size_t at = 8; at < png.size();) {
      ASSERT_LE(at + 12, png.size());
      const uint32_t length = Big32(png, at);
      ASSERT_LE(at + 12 + length, png.size());
      const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                             png.begin() + static_cast<std::ptrdiff_t>(at + 8));
      types.push_back(type);
      // The CRC covers the type and the data but not the length field, hence the start at + 4 and
      // the size length + 4.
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
    // Two header bytes and the four-byte checksum are the least a zlib stream needs besides its
    // blocks.
    ASSERT_GE(zlib.size(), 6u);
    std::vector<uint8_t> raw;
    size_t at = 2;
    for (bool last = false; !last;) {
      ASSERT_LE(at + 5, zlib.size());
      // Bit 0 of a block's first byte marks the last block. For 200 by 150 the rows take 150 * 601
      // = 90150 bytes, more than the 16-bit length of one block can hold.
      last = zlib[at] & 1;
      // Block lengths are little-endian, unlike the PNG fields, and are followed by their bitwise
      // complement.
      const size_t n = zlib[at + 1] | size_t{zlib[at + 2]} << 8;
      EXPECT_EQ(n ^ 0xFFFF, zlib[at + 3] | size_t{zlib[at + 4]} << 8);
      raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(at + 5),
                 zlib.begin() + static_cast<std::ptrdiff_t>(at + 5 + n));
      at += 5 + n;
    }
    ASSERT_EQ(at + 4, zlib.size());
    EXPECT_EQ(Adler32(raw.data(), raw.size()), Big32(zlib, at));
    const size_t stride = static_cast<size_t>(size.width) * 3;
    ASSERT_EQ(raw.size(), static_cast<size_t>(size.height) * (stride + 1));
    for (int y = 0; y < size.height; ++y) {
      const size_t row = static_cast<size_t>(y) * (stride + 1);
      // Filter type 0 means the row's bytes are the pixels themselves.
      EXPECT_EQ(raw[row], 0);
      EXPECT_TRUE(std::equal(raw.begin() + static_cast<std::ptrdiff_t>(row + 1),
                             raw.begin() + static_cast<std::ptrdiff_t>(row + 1 + stride),
                             rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride)));
    }
  }
}

}  // namespace
}  // namespace md::plot
