/*
 * Tests which collider Physics2D::Raycast reports and which points Collider2D::Contains accepts.
 * The tests build small scenes of boxes through the fixture's engine_, then cast into them and
 * identify the winner by pointer or by tag. A cast with direction {0, 0} serves as a point test,
 * so most cases need only a point and the expected tag. The registry test also compares the number
 * of registered colliders with what a cast can hit, since the two can differ for a while.
 */
#include <functional>

#include "engine_fixture.h"
#include "platform/physics/collider2d.h"

namespace engine::testing {
namespace {

class PhysicsTest : public EngineTest {
 protected:
  // The tag repeats the name because the tests recognise a hit by its object's tag. The position
  // is local, so a box with a parent is placed relative to that parent.
  Collider2D* Box(const char* name, Vector3 at, Vector2 size, GameObject* parent = nullptr) {
    GameObject* object = engine_.CreateObject(name, parent);
    object->transform.SetLocalPosition(at);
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
    Vector2 point;
    const char* hit;
  } cases[] = {{{1, 1}, "slot"}, {{-3, -3}, "board"}, {{20, 0}, nullptr}};
  for (const auto& c : cases) {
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
  // The box is 1 wide and centred at x = 5, so its near face is at 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5);
  near->gameObject().SetActive(false);
  hit = Physics2D::Raycast(engine_, {0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->gameObject().tag, "far");
}

// Casts look at the registry, which follows every way a collider comes and goes.
TEST_F(PhysicsTest, TheRegistryFollowsEnablingActivatingAndDestroying) {
  GameObject* board = engine_.CreateObject("board");
  Collider2D* slot = Box("slot", {0, 0, 0}, {2, 2}, board);
  const auto hits = [&] { return static_cast<bool>(Physics2D::Raycast(engine_, {0, 0}, {0, 0})); };
  // The rows are steps of one sequence: each change acts on the state the previous row left, so
  // they cannot be reordered. After Destroy the collider stays registered until Frame runs, yet
  // casts must already pass it by.
  const struct {
    const char* name;
    std::function<void()> change;
    bool hit;
    size_t registered;
  } cases[] = {
      {"added", [] {}, true, 1},
      {"disabled", [&] { slot->SetEnabled(false); }, false, 0},
      {"enabled again", [&] { slot->SetEnabled(true); }, true, 1},
      {"parent deactivated", [&] { board->SetActive(false); }, false, 0},
      {"parent active again", [&] { board->SetActive(true); }, true, 1},
      {"destroyed, before the frame ends", [&] { engine_.Destroy(&slot->gameObject()); }, false, 1},
      {"gone", [&] { engine_.Frame(1.0 / 60); }, false, 0},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_EQ(hits(), c.hit) << c.name;
    EXPECT_EQ(engine_.colliders.colliders().size(), c.registered) << c.name;
  }
}

// Among shapes at the same distance the later in hierarchy order wins, whatever order they were
// enabled in.
TEST_F(PhysicsTest, TiesGoToTheLaterInHierarchyWhateverTheOrderOfEnabling) {
  Collider2D* board = Box("board", {0, 0, 0}, {10, 10});
  Collider2D* slot = Box("slot", {1, 1, 0}, {2, 2}, &board->gameObject());
  Collider2D* item = Box("item", {0, 0, 0}, {1, 1}, &slot->gameObject());
  Box("bin", {4, 4, 0}, {2, 2});
  // The board and the slot go last into the registry.
  for (Collider2D* c : {slot, board}) {
    c->SetEnabled(false);
    c->SetEnabled(true);
  }
  // Positions add up through the parents: slot covers 0 to 2 on both axes and item 0.5 to 1.5, so
  // {1.8, 1.8} misses item but is in slot. At {4, 4} both board and bin match, and bin wins as the
  // later one.
  const struct {
    Vector2 point;
    const char* hit;
  } cases[] = {{{1, 1}, "item"}, {{1.8f, 1.8f}, "slot"}, {{-3, -3}, "board"}, {{4, 4}, "bin"}};
  for (const auto& c : cases) {
    const RaycastHit2D hit = Physics2D::Raycast(engine_, c.point, {0, 0});
    ASSERT_TRUE(hit) << c.hit;
    EXPECT_EQ(hit.collider->gameObject().tag, c.hit);
  }
  (void)item;
}

TEST_F(PhysicsTest, ShapesScaleWithTheirObjects) {
  GameObject* parent = engine_.CreateObject("canvas");
  parent->transform.SetLocalScale({0.01f, 0.01f, 1});
  // Under the 0.01 scale the centre lands at x = 1 and the size becomes 2 by 2, covering x from 0
  // to 2 and y from -1 to 1.
  Collider2D* slot = Box("slot", {100, 0, 0}, {200, 200}, parent);
  EXPECT_TRUE(slot->Contains({1.9f, 0.9f}));
  EXPECT_FALSE(slot->Contains({2.1f, 0}));
  slot->shape = Collider2D::Shape::Circle;
  // The world radius is 1 around {1, 0}. {1.7, 0.5} is about 0.86 away and inside; {1.8, 0.9} is
  // about 1.2 away and outside, though the box would have held it.
  slot->radius = 100;
  EXPECT_TRUE(slot->Contains({1.7f, 0.5f}));
  EXPECT_FALSE(slot->Contains({1.8f, 0.9f}));
}

}  // namespace
}  // namespace engine::testing
