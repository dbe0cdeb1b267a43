#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace md::plot {

// An 8-bit RGB PNG, uncompressed (stored zlib blocks): plots are small and need no library.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace md::plot
