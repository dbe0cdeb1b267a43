#include "audio/audio_manager.h"

#include "platform/core/engine.h"

namespace md {

void AudioManager::Awake() {
  const std::string presets = engine().ContentPath("audio/presets.json");
  loading_ = std::async(std::launch::async, [presets] {
    auto loaded = std::make_unique<Loaded>();
    loaded->log.SetEcho(false);
    loaded->log.SetCapture(true);
    loaded->library.Load(presets, loaded->log);
    return loaded;
  });
}

const engine::ClipLibrary& AudioManager::clips() {
  if (!loaded_) {
    loaded_ = loading_.valid() ? loading_.get() : std::make_unique<Loaded>();
    for (const auto& line : loaded_->log.captured()) engine().log.Write(line.level, line.text);
  }
  return loaded_->library;
}

}  // namespace md
