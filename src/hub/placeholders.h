#pragma once

#include <functional>

#include "platform/core/component.h"

namespace md {

// Development tools; Init does nothing.
class DevTool : public engine::Component {
 public:
  void Init() {}
};

// In-app review request; nothing asks for one.
class IAReview : public engine::Component {
 public:
  void CallRequest() {}
};

// Tracking-permission request; nothing asks for one.
class AttPermissionRequest : public engine::Component {
 public:
  std::function<void()> EventCallback;
  void StartGetPermissionTracking() {}
};

}  // namespace md
