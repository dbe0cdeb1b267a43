#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace md {

// How long the frames of a run took, in buckets about 2 % apart from a microsecond to minutes, so a
// run of any length keeps the same few kilobytes and a frame adds one count.
class FrameStats {
 public:
  static constexpr double kSmallest = 1e-6;  // seconds: the first bucket holds everything below
  static constexpr double kGrowth = 1.02;    // each bucket's upper edge over the one before

  void Add(double seconds);
  int64_t count() const { return count_; }
  double worst() const { return worst_; }
  double total() const { return total_; }
  // The time that `fraction` of the frames stayed within: the upper edge of the bucket that frame
  // falls in, never above the worst.
  double Percentile(double fraction) const;
  // "frame work: N frames in T s, p50 A ms, p90 B ms, p99 C ms, worst D ms".
  std::string Summary() const;

 private:
  static constexpr int kBuckets = 1024;
  std::array<int64_t, kBuckets> buckets_{};
  int64_t count_ = 0;
  double worst_ = 0;
  double total_ = 0;
};

}  // namespace md
