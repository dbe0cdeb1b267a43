#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace md {

// The beam: a straight line from the launch point through the opponent and on, laid out once.
// It deals no damage; the attack's own hit events do.
class KameSkillControler : public engine::Component {
 public:
  engine::GameObject* bcobjet = nullptr;  // the base piece at the launch point

  void Awake() override;
  // `dir` +1 for the player's beam, -1 for the opponent's (it runs the other way).
  void Init(engine::Transform& target, int dir);

  bool IsActive() const { return isActive; }

 private:
  engine::LineRenderer* lineRenderer = nullptr;
  bool isActive = false;
};

}  // namespace md
