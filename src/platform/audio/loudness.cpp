/*
 * Measures interleaved stereo sound: its integrated loudness in LUFS, its longest quiet stretch
 * and the share of frames whose channels differ. For loudness, each channel passes through a shelf
 * and then a high-pass filter, the squares are added per frame, and overlapping blocks are
 * averaged through two gates. An odd sample at the end is ignored.
 */
#include "platform/audio/loudness.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace engine::loudness {
namespace {

constexpr double kBlockSeconds = 0.4;
constexpr double kStepSeconds = 0.1;
constexpr double kAbsoluteGate = -70;
constexpr double kRelativeGate = -10;
constexpr double kOffset = -0.691;  // puts a 997 Hz sine at full scale on both channels at 0 LUFS

// A second-order filter that carries z1 and z2 from one sample to the next, so each channel needs
// its own instance, fed in order. The functions below fill only the five coefficients, and the
// state starts at zero.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double z1 = 0, z2 = 0;
  double Step(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two stages of K-weighting at any rate, from the analogue prototypes that the standard's
// 48 kHz coefficients come from.
Biquad Shelf(double rate) {
  constexpr double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
  // The tangent warps the corner frequency so that the bilinear transform puts it at f0 whatever
  // the rate.
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gainDb / 20);
  const double vb = std::pow(vh, 0.4996667741545416);
  const double a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}
Biquad HighPass(double rate) {
  constexpr double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(std::numbers::pi * f0 / rate);
  const double a0 = 1 + k / q + k * k;
  // The numerator adds up to 1 - 2 + 1 = 0, so a constant offset in the sound adds no loudness
  // once the filter settles.
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

double Lufs(double meanSquare) {
  // Silence has no logarithm; minus infinity fails both gates' comparisons. A mean square of 1
  // gives -0.691.
  return meanSquare > 0 ? kOffset + 10 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

}  // namespace

double Integrated(const std::vector<int16_t>& stereo, int sampleRate) {
  const size_t frames = stereo.size() / 2;
  const double rate = sampleRate;
  // Weighted energy per frame, both channels added.
  std::vector<double> energy(frames);
  Biquad shelf[2] = {Shelf(rate), Shelf(rate)};
  Biquad pass[2] = {HighPass(rate), HighPass(rate)};
  for (size_t i = 0; i < frames; ++i) {
    double sum = 0;
    for (int c = 0; c < 2; ++c) {
      const double y = pass[c].Step(shelf[c].Step(stereo[2 * i + static_cast<size_t>(c)] / 32768.0));
      sum += y * y;
    }
    energy[i] = sum;
  }
  const auto block = static_cast<size_t>(std::llround(kBlockSeconds * rate));
  const auto step = static_cast<size_t>(std::llround(kStepSeconds * rate));
  // At 44100 Hz a block is 17640 frames and a step 4410, so neighbours share three quarters. Sound
  // shorter than one block has no loudness to report.
  if (block == 0 || frames < block) return -std::numeric_limits<double>::infinity();
  // Running sums make each block's mean square one subtraction.
  std::vector<double> prefix(frames + 1, 0.0);
  for (size_t i = 0; i < frames; ++i) prefix[i + 1] = prefix[i] + energy[i];
  std::vector<double> blocks;
  for (size_t at = 0; at + block <= frames; at += step) {
    const double meanSquare = (prefix[at + block] - prefix[at]) / static_cast<double>(block);
    if (Lufs(meanSquare) > kAbsoluteGate) blocks.push_back(meanSquare);
  }
  if (blocks.empty()) return -std::numeric_limits<double>::infinity();
  double sum = 0;
  for (double b : blocks) sum += b;
  // The second gate depends on the sound itself: if the blocks left average -20 LUFS, only those
  // above -30 count. Averages are taken over energies, not over decibels.
  const double gate = Lufs(sum / static_cast<double>(blocks.size())) + kRelativeGate;
  double kept = 0;
  size_t count = 0;
  for (double b : blocks)
    if (Lufs(b) > gate) {
      kept += b;
      ++count;
    }
  return count ? Lufs(kept / static_cast<double>(count)) : -std::numeric_limits<double>::infinity();
}

Gap LongestSilence(const std::vector<int16_t>& stereo, size_t fromFrame, int threshold) {
  Gap longest, run;
  const size_t frames = stereo.size() / 2;
  for (size_t i = fromFrame; i < frames; ++i) {
    // Both channels must stay within the threshold, so sound on one side alone ends the run.
    const bool quiet =
        std::abs(int{stereo[2 * i]}) <= threshold && std::abs(int{stereo[2 * i + 1]}) <= threshold;
    if (!quiet) {
      run.frames = 0;
      continue;
    }
    if (run.frames == 0) run.start = i;
    // Only a strictly longer run replaces the best, so the earliest of equal gaps is returned;
    // with no quiet frame the result stays as it was constructed.
    if (++run.frames > longest.frames) longest = run;
  }
  return longest;
}

double ShareDiffering(const std::vector<int16_t>& stereo) {
  const size_t frames = stereo.size() / 2;
  size_t differing = 0;
  // Each comparison adds 0 or 1: 25 differing frames in 100 give 0.25, and identical channels give
  // 0.
  for (size_t i = 0; i < frames; ++i) differing += stereo[2 * i] != stereo[2 * i + 1];
  return frames ? static_cast<double>(differing) / static_cast<double>(frames) : 0.0;
}

}  // namespace engine::loudness
