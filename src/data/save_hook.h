#pragma once

#include <functional>

namespace md {

// Where a record reports a change so that the save gets written. It belongs to the place the
// records live (the hub's), not to their values: a copy starts without one, assigning records keeps
// the hook of the place assigned to, and hooks always compare equal, so records compare by value.
class SaveHook {
 public:
  SaveHook() = default;
  SaveHook(const SaveHook&) {}
  SaveHook& operator=(const SaveHook&) { return *this; }

  // `save` must outlive the records; null: changes save nothing (records on their own, in tests).
  void Attach(const std::function<void()>* save) { save_ = save; }
  void operator()() const {
    if (save_ && *save_) (*save_)();
  }
  friend bool operator==(const SaveHook&, const SaveHook&) { return true; }

 private:
  const std::function<void()>* save_ = nullptr;
};

}  // namespace md
