/*
 * Lays out a beam once, as a two-point line from its own position. Awake finds the renderer that
 * Init fills, so Init has to come after it or no line is drawn.
 */
#include "combat/kame_skill_controler.h"

#include "platform/core/engine.h"
#include "platform/render/line_renderer.h"

namespace md {
namespace {

constexpr float kBeamWidth = 0.15f;
constexpr float kReach = 4;  // times the distance to the opponent: the beam runs on past them

}  // namespace

void KameSkillControler::Awake() {
  lineRenderer = gameObject().GetComponent<engine::LineRenderer>();
  if (lineRenderer) {
    lineRenderer->startWidth = kBeamWidth;
    lineRenderer->endWidth = kBeamWidth;
  }
}

void KameSkillControler::Init(engine::Transform& target, int dir) {
  const float sign = static_cast<float>(dir);
  if (bcobjet) {
    engine::Transform& placed = bcobjet->transform;
    const engine::Vector3 scale = placed.LocalScale(), position = placed.LocalPosition();
    placed.SetLocalScale({scale.x * sign, scale.y, scale.z});
    placed.SetLocalPosition({position.x * sign, position.y, position.z});
  }
  const engine::Vector3 p0 = transform().Position();
  const float distance = engine::Vector3::Distance(p0, target.Position());
  if (lineRenderer) {
    lineRenderer->SetPositionCount(2);
    lineRenderer->SetPosition(0, p0);
    // Only the target's distance counts, not its direction: at 5 units with `dir` -1 the factor is
    // 5 * 4 * -1 = -20, so the line ends 20 units opposite to the object's right.
    lineRenderer->SetPosition(1, p0 + transform().Right() * (distance * kReach * sign));
  }
  isActive = true;
}

}  // namespace md
