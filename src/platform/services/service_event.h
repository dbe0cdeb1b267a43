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

  void Add(Handler handler) { handlers_.push_back(std::move(handler)); }
  // A handler may add handlers; those hear the next notice, not this one.
  void Raise(const Args&... args) const {
    const std::vector<Handler> now = handlers_;
    for (const Handler& handler : now) handler(args...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<Handler> handlers_;
};

// How an asynchronous task of a service ended.
struct ServiceTask {
  bool isCompleted = true;
  bool isFaulted = false;
  std::string error;  // why it faulted
};

}  // namespace engine
