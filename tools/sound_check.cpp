// md_sound_check FILE.wav [FROM [TO]]: what a recorded run sounds like, between FROM and TO seconds
// (default: all of it). Prints the integrated loudness (BS.1770), the peak, the longest stretch of
// digital silence and where it starts, and how much of the time the two channels differ.
// Exits 1 with a message naming the file when it cannot be read as 16-bit stereo PCM.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/loudness.h"
#include "platform/storage/storage.h"

namespace {

// Builds the value from the last byte down, so the result is little-endian whatever the host's
// byte order: 44 AC 00 00 gives 0xAC44, or 44100. The cast to unsigned char keeps bytes of 0x80
// and up from sign-extending. The caller must make sure four bytes exist at that offset.
uint32_t Read32(const std::string& data, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
  return v;
}
uint16_t Read16(const std::string& data, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(data[at]) |
                               (static_cast<unsigned char>(data[at + 1]) << 8));
}

// Returns the exit code, so main can report and leave in one statement; bad usage exits with 2
// instead.
int Fail(const std::string& path, const std::string& why) {
  std::fprintf(stderr, "md_sound_check: %s: %s\n", path.c_str(), why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: md_sound_check FILE.wav [FROM [TO]]\n");
    return 2;
  }
  const std::string path = argv[1];
  const engine::Storage::ReadResult file = engine::Storage::ReadAll(path);
  if (!file.text) return Fail(path, "cannot be read: " + file.error);
  const std::string& data = *file.text;
  if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0)
    return Fail(path, "is not a WAV file");
  int rate = 0, channels = 0, bits = 0;
  size_t from = 0, bytes = 0;
  // Walks the chunks after the 12-byte RIFF header; the condition keeps each chunk's id and size
  // readable.
  for (size_t at = 12; at + 8 <= data.size();) {
    const uint32_t size = Read32(data, at + 4);
    if (data.compare(at, 4, "fmt ") == 0 && size >= 16 && at + 24 <= data.size()) {
      channels = Read16(data, at + 10);
      rate = static_cast<int>(Read32(data, at + 12));
      bits = Read16(data, at + 22);
    } else if (data.compare(at, 4, "data") == 0) {
      from = at + 8;
      // A header may claim more data than the file holds, so the length is cut to what is there.
      bytes = std::min<size_t>(size, data.size() - from);
      break;
    }
    at += 8 + size + (size & 1);
  }
  // Zeros left from the start mean a chunk was not found. The walk stops at the data chunk, so a
  // format chunk after it is not seen and the file is refused.
  if (channels != 2 || bits != 16 || rate <= 0 || from == 0) return Fail(path, "is not 16-bit stereo PCM");
  std::vector<int16_t> stereo(bytes / 2);
  for (size_t i = 0; i < stereo.size(); ++i) stereo[i] = static_cast<int16_t>(Read16(data, from + 2 * i));

  const double seconds = static_cast<double>(stereo.size() / 2) / rate;
  const double begin = argc > 2 ? std::atof(argv[2]) : 0;
  const double end = argc > 3 ? std::atof(argv[3]) : seconds;
  // A frame index, not a sample index: 0.5 s at 48000 Hz is frame 24000, which starts at sample
  // 48000 of the interleaved data.
  const auto first = static_cast<size_t>(std::clamp(begin, 0.0, seconds) * rate);
  const auto last = static_cast<size_t>(std::clamp(end, begin, seconds) * rate);
  const std::vector<int16_t> part(stereo.begin() + static_cast<std::ptrdiff_t>(2 * first),
                                  stereo.begin() + static_cast<std::ptrdiff_t>(2 * last));
  int peak = 0;
  for (int16_t s : part) peak = std::max(peak, std::abs(int{s}));
  const engine::loudness::Gap gap = engine::loudness::LongestSilence(part, 0);
  std::printf("%s, %.3f s to %.3f s\n", path.c_str(), static_cast<double>(first) / rate,
              static_cast<double>(last) / rate);
  std::printf("integrated loudness  %.1f LUFS\n", engine::loudness::Integrated(part, rate));
  // The floor of 1 avoids the logarithm of zero, so pure silence prints -90.31; a peak of 16384
  // prints -6.02.
  std::printf("peak                 %.2f dBFS\n", 20 * std::log10(std::max(peak, 1) / 32768.0));
  // The gap's start counts from the cut part, so first is added to give a time in the whole file.
  std::printf("longest silence      %.1f ms at %.3f s\n", 1000.0 * static_cast<double>(gap.frames) / rate,
              static_cast<double>(first + gap.start) / rate);
  std::printf("left differs         %.1f %% of the time\n", 100 * engine::loudness::ShareDiffering(part));
  return 0;
}
