#include "platform/ui/button.h"

namespace engine {

void Button::AddListener(std::function<void()> listener) {
  (clicking_ > 0 ? added_ : listeners_).push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
  if (clicking_ == 0) {
    listeners_.clear();
    return;
  }
  clearAfter_ = true;  // what was added before this within the click goes too
  added_.clear();
}

void Button::Click() {
  // The list stays as it is while its listeners run (no copy to make); a click from within a
  // listener runs the same list again.
  ++clicking_;
  for (size_t i = 0, count = listeners_.size(); i < count; ++i) listeners_[i]();
  if (--clicking_ > 0) return;
  if (clearAfter_) listeners_.clear();
  clearAfter_ = false;
  for (auto& listener : added_) listeners_.push_back(std::move(listener));
  added_.clear();
}

}  // namespace engine
