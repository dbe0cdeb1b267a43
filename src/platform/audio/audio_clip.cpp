/*
 * Answers questions about a clip from whichever store it has: the blocks first, then the samples
 * made later, and the plain vector last.
 */
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_blocks.h"

namespace engine {

size_t AudioClip::Frames() const {
  if (blocks) return blocks->frames();
  // Stereo is interleaved, so 88200 samples on 2 channels are 44100 frames.
  return later ? later->frames() : samples.size() / static_cast<size_t>(channels > 1 ? 2 : 1);
}

void AudioClip::Prepare() const {
  if (blocks)
    blocks->Prepare();
  else
    LaterSamples::Prepare(later);
}

bool AudioClip::Begun() const {
  return blocks ? blocks->Begun() : Ready() != nullptr;
}

void AudioClip::MakeStart() const {
  if (blocks)
    blocks->Wait(0);
  else
    Samples();
}

}  // namespace engine
