/*
 * Turns packed RGB rows into a PNG in memory: a filter byte is put before each row, zlib packs the
 * result, and Chunk wraps it with a length and a checksum. The caller's buffer must hold width *
 * height * 3 bytes, since the rows are copied without checking its size.
 */
#include "app/simulate/plot/png_writer.h"

#include <algorithm>
#include <array>

#include <zlib.h>

namespace md::plot {
namespace {

std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data; type + 4 leaves out
// the closing NUL.
void Chunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

// The inversions at both ends cancel between calls, so an earlier result passed as crc continues
// the sum.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = CrcTable();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb) {
  const size_t w = static_cast<size_t>(std::max(width, 0)), h = static_cast<size_t>(std::max(height, 0));
  // Each row starts with filter type 0 (none).
  std::vector<uint8_t> raw;
  raw.reserve(h * (w * 3 + 1));
  for (size_t y = 0; y < h; ++y) {
    raw.push_back(0);
    const auto row = rgb.begin() + static_cast<std::ptrdiff_t>(y * w * 3);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(w * 3));
  }
  // compressBound gives the worst case; compress2 then writes the true size into packed, hence the
  // resize. A failure returns an empty vector.
  uLongf packed = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(packed);
  if (compress2(z.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  z.resize(packed);

  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBig32(header, static_cast<uint32_t>(w));
  PutBig32(header, static_cast<uint32_t>(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace md::plot
