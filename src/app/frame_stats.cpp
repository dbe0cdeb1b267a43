/*
 * Counts frame times in logarithmic buckets and reads percentiles back from the counts, so a
 * percentile is only as fine as its bucket, whereas the count and the worst time are exact.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace md {

void FrameStats::Add(double seconds) {
  int bucket = 0;
  // 1 ms gives log(1000) / log(1.02) = 348.8, so bucket 349, whose upper edge is about 1.003 ms.
  // Times past the last edge share the last bucket.
  if (seconds > kSmallest)
    bucket = std::min(kBuckets - 1, 1 + static_cast<int>(std::log(seconds / kSmallest) / std::log(kGrowth)));
  ++buckets_[static_cast<size_t>(bucket)];
  ++count_;
  worst_ = std::max(worst_, seconds);
  total_ += seconds;
}

double FrameStats::Percentile(double fraction) const {
  if (count_ == 0) return 0;
  // The frame at this rank, counted from the fastest (1-based).
  const auto rank =
      static_cast<int64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count_)));
  int64_t seen = 0;
  for (int i = 0; i < kBuckets; ++i) {
    seen += buckets_[static_cast<size_t>(i)];
    // Raising rank to 1 keeps fraction 0 from stopping at an empty first bucket.
    if (seen >= std::max<int64_t>(rank, 1)) return std::min(worst_, kSmallest * std::pow(kGrowth, i));
  }
  return worst_;
}

std::string FrameStats::Summary() const {
  char text[160];
  std::snprintf(text, sizeof text,
                "frame work: %lld frames in %.3f s, p50 %.3f ms, p90 %.3f ms, p99 %.3f ms, worst %.3f ms",
                static_cast<long long>(count_), total_, Percentile(0.5) * 1000, Percentile(0.9) * 1000,
                Percentile(0.99) * 1000, worst_ * 1000);
  return text;
}

}  // namespace md
