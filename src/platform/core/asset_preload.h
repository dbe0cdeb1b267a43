#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace engine {

// Loads read-only data for the asset cache on a worker thread, so that a scene needing it later
// finds it parsed (a loading screen hides the work). The result reaches the cache in the first frame
// at least `handOverSeconds` of unscaled time after this call, waiting for the worker there if it is
// still busy, so it lands in the same frame on every machine. A scene that asks for the key sooner
// loads it itself, as without a preload, and the worker's copy is dropped.
// `load` runs on the worker: it must use nothing but what it captured and the private log it is
// given, whose lines go to the engine's log at the hand-over.
template <class T>
void PreloadAsset(Engine& engine, std::string key, std::function<std::shared_ptr<const T>(Log&)> load,
                  double handOverSeconds) {
  struct Loaded {
    std::shared_ptr<const T> data;
    std::vector<Log::Line> lines;
  };
  // Shared with the queued hand-over; if the engine goes first, dropping it waits for the worker.
  auto worker =
      std::make_shared<std::future<Loaded>>(std::async(std::launch::async, [load = std::move(load)] {
        Log log;
        log.SetEcho(false);
        log.SetCapture(true);
        Loaded loaded;
        loaded.data = load(log);
        loaded.lines = log.captured();
        return loaded;
      }));
  engine.mainThread.PostAt(engine.clock.unscaledTime + handOverSeconds,
                           [&engine, key = std::move(key), worker] {
                             const Loaded loaded = worker->get();
                             engine.assets.Get<T>(key, [&engine, &loaded] {
                               for (const Log::Line& line : loaded.lines)
                                 engine.log.Write(line.level, line.text);
                               return loaded.data;
                             });
                           });
}

}  // namespace engine
