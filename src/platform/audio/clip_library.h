#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/audio_device.h"

namespace engine {

class Log;

// The game's sounds by name, from presets (content/audio/presets.json). Loading checks the presets
// and learns each clip's length; a clip's samples are synthesised when first needed, on the
// library's worker when a device asks ahead (AudioClip::Prepare), or where they are first read.
class ClipLibrary {
 public:
  explicit ClipLibrary(int sampleRate = 44100)
      : sampleRate_(sampleRate), worker_(std::make_shared<ClipWorker>()) {}

  // Adds every preset of the file (an object: name -> preset; names starting with "_" are notes
  // and skipped), replacing clips of the same name. A bad preset is logged and the rest still load.
  // True when the file was read and every preset loaded.
  bool Load(const std::string& presetsPath, Log& log);
  // The same for presets already parsed; `source` names them in log lines.
  bool Add(const nlohmann::json& presets, Log& log, std::string_view source = "presets");

  ClipHandle Get(std::string_view name) const;  // null for an unknown name
  // Loading stops between presets once `*flag` is set (a load on a worker that is no longer wanted).
  void SetCancel(const std::atomic<bool>* flag) { cancel_ = flag; }
  size_t size() const { return clips_.size(); }
  // Waits until the worker has made every clip asked for.
  void Drain() { worker_->Drain(); }

 private:
  int sampleRate_;
  const std::atomic<bool>* cancel_ = nullptr;
  std::shared_ptr<ClipWorker> worker_;
  std::map<std::string, ClipHandle, std::less<>> clips_;
};

}  // namespace engine
