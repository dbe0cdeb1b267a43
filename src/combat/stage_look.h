#pragma once

#include <string>

#include "platform/core/component.h"

namespace engine {
class SpriteRenderer;
}

namespace md {

// The stage picture by the low graphics switch: the full art, or a plain one of a few flat bands
// with the same floor, so the fighters stand where they did. Follows the switch at once.
class StageLook : public engine::Component {
 public:
  engine::SpriteRenderer* picture = nullptr;
  std::string art, plain;  // the pictures' paths

  void Update() override;

 private:
  bool shown_ = false, plainShown_ = false;
};

}  // namespace md
