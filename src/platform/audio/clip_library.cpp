/*
 * Turns JSON presets into clips without rendering their samples. Load parses a file and hands the
 * result to Add, which checks each preset by making its plan, then stores a clip that knows its
 * length and how to make its samples. The plan is shared between the maker of the whole clip and,
 * where it is made in blocks, the block store.
 */
#include "platform/audio/clip_library.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/audio/clip_blocks.h"
#include "platform/audio/synth.h"
#include "platform/core/json_read.h"
#include "platform/core/log.h"

namespace engine {

bool ClipLibrary::Load(const std::string& presetsPath, Log& log) {
  const json::Parsed presets = json::ReadFile(presetsPath, json::kContentLimits);
  if (presets.fault == json::Fault::Unreadable) {
    log.Error("sounds: cannot read " + presetsPath + ": " + presets.error);
    return false;
  }
  if (!presets.ok()) {
    log.Error("sounds: " + presetsPath + ": " + presets.error);
    return false;
  }
  return Add(presets.value, log, presetsPath);
}

bool ClipLibrary::Add(const nlohmann::json& presets, Log& log, std::string_view source) {
  if (!presets.is_object()) {
    log.Error("sounds: " + std::string(source) + " must hold an object of name -> preset");
    return false;
  }
  bool allLoaded = true;
  for (const auto& [name, preset] : presets.items()) {
    if (name.empty() || name.starts_with('_')) continue;
    // A cancelled load returns false, but the clips added so far stay.
    if (cancel_ && cancel_->load()) return false;
    std::string error;
    std::shared_ptr<const ClipPlan> plan = ClipPlan::Make(preset, sampleRate_, &error);
    if (!plan) {
      log.Error("sounds: " + std::string(source) + ": '" + name + "' " + error);
      allLoaded = false;
      continue;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = plan->sampleRate();
    clip->channels = plan->channels();
    // Read before `plan` is moved into the maker below, because function arguments have no fixed
    // order of evaluation.
    const size_t frames = plan->frames();
    if (plan->MadeInBlocks()) clip->blocks = std::make_shared<ClipBlocks>(plan, worker_);
    clip->later = std::make_shared<LaterSamples>(
        frames, [plan = std::move(plan)](const std::atomic<bool>* cancel) { return plan->Render(cancel); },
        worker_);
    // Replacing a name leaves handles given out earlier on the old clip.
    clips_[name] = std::move(clip);
  }
  return allLoaded;
}

ClipHandle ClipLibrary::Get(std::string_view name) const {
  const auto it = clips_.find(name);
  return it != clips_.end() ? it->second : nullptr;
}

}  // namespace engine
