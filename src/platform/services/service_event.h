#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// A notice of an outside service: handlers are called in the order they were added.
template <class... Args>
class ServiceEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  void Add(Handler handler) { (raising_ > 0 ? added_ : handlers_).push_back(std::move(handler)); }
  // A handler may add handlers; those hear the next notice, not this one. The list is not copied:
  // the ones added meanwhile wait aside until the notice has gone round.
  void Raise(const Args&... args) const {
    ++raising_;
    for (size_t i = 0, count = handlers_.size(); i < count; ++i) handlers_[i](args...);
    if (--raising_ == 0 && !added_.empty()) {
      for (Handler& handler : added_) handlers_.push_back(std::move(handler));
      added_.clear();
    }
  }
  size_t size() const { return handlers_.size() + added_.size(); }

 private:
  mutable std::vector<Handler> handlers_;
  mutable std::vector<Handler> added_;
  mutable int raising_ = 0;
};

// How an asynchronous task of a service ended.
struct ServiceTask {
  bool isCompleted = true;
  bool isFaulted = false;
  std::string error;  // why it faulted
};

}  // namespace engine
