#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::loudness {

// Integrated loudness in LUFS of interleaved 16-bit stereo, as ITU-R BS.1770 measures it: both
// channels K-weighted (a high shelf near 1.7 kHz and a high-pass near 38 Hz), mean square over
// 400 ms blocks every 100 ms, blocks under -70 LUFS left out, then those more than 10 LU under
// the mean of the rest. Minus infinity for silence or less than one block.
double Integrated(const std::vector<int16_t>& stereo, int sampleRate);

// The longest run of frames from `fromFrame` on in which both channels stay within `threshold` of
// zero (digital silence): where it starts and how many frames it lasts.
struct Gap {
  size_t start = 0;
  size_t frames = 0;
};
Gap LongestSilence(const std::vector<int16_t>& stereo, size_t fromFrame, int threshold = 1);

// The share of frames whose two channels differ (0: mono).
double ShareDiffering(const std::vector<int16_t>& stereo);

}  // namespace engine::loudness
