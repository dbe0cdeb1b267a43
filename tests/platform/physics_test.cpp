/*
 * Casts points and rays at colliders and checks which one is hit and how far away. Each collider's
 * object is tagged with its own name, so a hit is told by its tag.
 */
#include "engine_fixture.h"
#include "platform/physics/collider2d.h"

namespace engine::testing {
namespace {

class PhysicsTest : public EngineTest {
 protected:
  Collider2D* Box(const char* name, Vector3 at, Vector2 size, GameObject* parent = nullptr) {
    GameObject* object = engine_.CreateObject(name, parent);
    object->transform.localPosition = at;
    object->tag = name;
    auto* box = object->AddComponent<Collider2D>();
    box->size = size;
    return box;
  }
};

TEST_F(PhysicsTest, APointTestFindsTheShapeUnderItLaterInHierarchyFirst) {
  Box("board", {0, 0, 0}, {10, 10});
  Box("slot", {1, 1, 0}, {2, 2});
  const struct {
    // The first point lies in both boxes and the slot, created later, wins; the second is in the
    // board only, the third in neither.
    Vector2 point;
    const char* hit;
  } cases[] = {{{1, 1}, "slot"}, {{-3, -3}, "board"}, {{20, 0}, nullptr}};
  for (const auto& c : cases) {
    // A direction of zero makes the cast a test of the point itself.
    const RaycastHit2D hit = Physics2D::Raycast(engine_, c.point, {0, 0});
    if (c.hit) {
      ASSERT_TRUE(hit) << c.hit;
      EXPECT_EQ(hit.collider->gameObject().tag, c.hit);
    } else {
      EXPECT_FALSE(hit);
    }
  }
}

TEST_F(PhysicsTest, ARayHitsTheNearestShapeAndSkipsInactiveOnes) {
  Collider2D* near = Box("near", {5, 0, 0}, {1, 1});
  Box("far", {9, 0, 0}, {1, 1});
  RaycastHit2D hit = Physics2D::Raycast(engine_, {0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider, near);
  // A box 1 wide centred on 5 begins at 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5);
  near->gameObject().SetActive(false);
  hit = Physics2D::Raycast(engine_, {0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().tag, "far");
}

TEST_F(PhysicsTest, ShapesScaleWithTheirObjects) {
  GameObject* parent = engine_.CreateObject("canvas");
  parent->transform.localScale = {0.01f, 0.01f, 1};
  Collider2D* slot = Box("slot", {100, 0, 0}, {200, 200}, parent);
  // Scaled by 0.01, the box is centred on (1, 0) and reaches 1 each way, so x runs from 0 to 2.
  EXPECT_TRUE(slot->Contains({1.9f, 0.9f}));
  EXPECT_FALSE(slot->Contains({2.1f, 0}));
  slot->shape = Collider2D::Shape::Circle;
  slot->radius = 100;
  EXPECT_TRUE(slot->Contains({1.7f, 0.5f}));
  // This point would be inside the box, but it is 1.2 from the centre of a circle of radius 1.
  EXPECT_FALSE(slot->Contains({1.8f, 0.9f}));
}

}  // namespace
}  // namespace engine::testing
