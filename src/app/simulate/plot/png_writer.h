#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace md::plot {

// An 8-bit RGB PNG, deflated by zlib (a plot is mostly flat colour: 2.6 MB stored, tens of KB
// deflated). Empty when zlib fails.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace md::plot
