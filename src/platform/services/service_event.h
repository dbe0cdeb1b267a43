#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"

namespace engine {

// Names one handler of one event, to remove it by.
enum class HandlerId : uint64_t { kNone = 0 };

// A notice of an outside service: handlers are called in the order they were added.
template <class... Args>
class ServiceEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  HandlerId Add(Handler handler) { return Keep(std::move(handler), {}, false); }
  // A handler of a component: never called once the component's object is destroyed (it may capture
  // `this`), and dropped at the next notice or addition after that.
  HandlerId Add(Component* owner, Handler handler) {
    return Keep(std::move(handler), owner ? &owner->gameObject() : nullptr, true);
  }
  // The handler hears no later notice, nor the rest of the one being raised. False when `id` names
  // no handler still held.
  bool Remove(HandlerId id) {
    for (std::vector<Entry>* list : {&handlers_, &added_}) {
      for (Entry& entry : *list) {
        if (entry.id != id || !entry.Live()) continue;
        // Only marked: it may be the handler running now. It goes once the notice has gone round.
        entry.removed = true;
        Settle();
        return true;
      }
    }
    return false;
  }
  // A handler may add handlers; those hear the next notice, not this one. The list is not copied:
  // the ones added meanwhile wait aside until the notice has gone round.
  void Raise(const Args&... args) const {
    ++raising_;
    for (size_t i = 0, count = handlers_.size(); i < count; ++i) {
      if (handlers_[i].Live()) handlers_[i].handler(args...);
    }
    --raising_;
    Settle();
  }
  // The handlers that would hear a notice raised now.
  size_t size() const {
    const auto live = [](const Entry& entry) { return entry.Live(); };
    return static_cast<size_t>(std::count_if(handlers_.begin(), handlers_.end(), live) +
                               std::count_if(added_.begin(), added_.end(), live));
  }

 private:
  struct Entry {
    HandlerId id;
    Handler handler;
    WeakObject owner;
    bool bound = false;
    bool removed = false;
    bool Live() const { return !removed && (!bound || owner.Get()); }
  };

  HandlerId Keep(Handler handler, WeakObject owner, bool bound) {
    const HandlerId id{++lastId_};
    Settle();
    (raising_ > 0 ? added_ : handlers_).push_back({id, std::move(handler), owner, bound});
    return id;
  }
  // Between notices: lets go of removed handlers and those whose owner has gone, and lets in the ones
  // added meanwhile, in order.
  void Settle() const {
    if (raising_ > 0) return;
    std::erase_if(handlers_, [](const Entry& entry) { return !entry.Live(); });
    for (Entry& entry : added_) {
      if (entry.Live()) handlers_.push_back(std::move(entry));
    }
    added_.clear();
  }

  mutable std::vector<Entry> handlers_;
  mutable std::vector<Entry> added_;
  mutable int raising_ = 0;
  uint64_t lastId_ = 0;
};

// A one-off callback of a component (the end of a service's task): it does nothing once the
// component's object is destroyed, so it may capture `this`.
template <class Callback>
auto BindTo(Component* owner, Callback callback) {
  return [owner = WeakObject(owner ? &owner->gameObject() : nullptr),
          callback = std::move(callback)](const auto&... args) {
    if (owner.Get()) callback(args...);
  };
}

// How an asynchronous task of a service ended.
struct ServiceTask {
  bool isCompleted = true;
  bool isFaulted = false;
  std::string error;  // why it faulted
};

}  // namespace engine
