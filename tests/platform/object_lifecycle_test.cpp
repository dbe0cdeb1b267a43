/*
 * Pins down when component hooks run as objects are created, shown, hidden, destroyed and carried
 * across scene loads, along with weak references, transforms and instantiation. Probes append
 * their hook names to a list, and the tests compare that list with the exact order expected. Time
 * moves only through Step, so a check made before the next Step shows what takes effect at once,
 * and a check after it shows what waits for the frame.
 */
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace engine::testing {
namespace {

using Calls = std::vector<std::string>;

class ObjectLifecycleTest : public EngineTest {
 protected:
  // A probe whose hooks are recorded with the given prefix.
  Probe* AddProbe(GameObject* object, const std::string& prefix) {
    Engine::BuildScope scope(engine_);  // lets the recorder be set before Awake
    auto* probe = object->AddComponent<Probe>();
    probe->onHook = [this, prefix](const char* hook) { calls.push_back(prefix + hook); };
    return probe;
  }
  Calls calls;
};

// Awake and OnEnable have run by the time AddProbe returns, while Start waits for the first frame.
// Hiding and showing again repeats neither Awake nor Start, and the frame stepped while hidden
// adds no Update.
TEST_F(ObjectLifecycleTest, HooksRunInOrderAndStartPrecedesFirstUpdate) {
  GameObject* object = engine_.CreateObject("a");
  AddProbe(object, "");
  EXPECT_EQ(calls, (Calls{"Awake", "OnEnable"}));
  Step();
  EXPECT_EQ(calls, (Calls{"Awake", "OnEnable", "Start", "Update"}));
  object->SetActive(false);
  Step();
  object->SetActive(true);
  EXPECT_EQ(calls, (Calls{"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnEnable"}));
}

// AddProbe opens a scope of its own inside this one, and closing that inner scope must not awaken
// anything. When the outer scope ends, every Awake runs before the first OnEnable, parent before
// child in both rounds.
TEST_F(ObjectLifecycleTest, BuildScopeAwakensAfterTheWholeSubtreeExists) {
  GameObject* child = nullptr;
  {
    Engine::BuildScope scope(engine_);
    GameObject* parent = engine_.CreateObject("parent");
    AddProbe(parent, "parent.");
    child = engine_.CreateObject("child", parent);
    AddProbe(child, "child.");
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_EQ(calls, (Calls{"parent.Awake", "child.Awake", "parent.OnEnable", "child.OnEnable"}));
}

TEST_F(ObjectLifecycleTest, InactiveObjectsAwakeButStartOnlyWhenShown) {
  GameObject* object = engine_.CreateObject("hidden");
  object->SetActive(false);
  AddProbe(object, "");
  Step(3);
  EXPECT_EQ(calls, (Calls{"Awake"}));
  object->SetActive(true);
  Step();
  EXPECT_EQ(calls, (Calls{"Awake", "OnEnable", "Start", "Update"}));
}

TEST_F(ObjectLifecycleTest, ApplicationNoticesReachEveryLiveComponentAtOnce) {
  GameObject* root = engine_.CreateObject("root");
  AddProbe(root, "root.");
  GameObject* hidden = engine_.CreateObject("hidden", root);
  hidden->SetActive(false);
  AddProbe(hidden, "hidden.");
  GameObject* doomed = engine_.CreateObject("doomed");
  AddProbe(doomed, "doomed.");
  // No frame is stepped after this, so the object is still waiting for its removal, yet it must
  // get no notices. Clearing the list drops the hooks recorded during setup.
  engine_.Destroy(doomed);
  calls.clear();

  engine_.ApplicationPause(true);
  engine_.ApplicationPause(false);
  engine_.ApplicationQuit();
  EXPECT_EQ(calls, (Calls{"root.Pause", "hidden.Pause", "root.Resume", "hidden.Resume", "root.Quit",
                          "hidden.Quit"}));
}

TEST_F(ObjectLifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* parent = engine_.CreateObject("parent");
  GameObject* child = engine_.CreateObject("child", parent);
  AddProbe(child, "");
  WeakObject weakChild = child;
  GameObject* other = engine_.CreateObject("other");
  bool childStillFoundAfterDestroy = false;
  int updatesAfterDestroy = 0;
  Step();
  // This probe gets no onHook, so its own hooks stay out of the list and the last entry can only
  // come from the child.
  auto* driver = other->AddComponent<Probe>();
  driver->onUpdate = [&] {
    if (engine_.clock.frameCount == 3) {
      engine_.Destroy(parent);
      // Taken inside the same Update as the destroy call; either lookup finding the child is
      // enough to show that removal has not happened yet.
      childStillFoundAfterDestroy = engine_.Find("parent/child") != nullptr || parent->FindChild("child");
    }
  };
  child->GetComponent<Probe>()->onUpdate = [&] {
    if (engine_.clock.frameCount >= 3) ++updatesAfterDestroy;
  };
  Step(2);  // frame 3 destroys during Update
  EXPECT_TRUE(childStillFoundAfterDestroy);
  EXPECT_FALSE(weakChild);
  EXPECT_EQ(engine_.Find("parent"), nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnDestroy"), 1);
  EXPECT_EQ(calls.back(), "OnDestroy");
  // The child updates earlier in hierarchy order in frame 3, before the destroy call; never after it.
  EXPECT_EQ(updatesAfterDestroy, 1);
}

// The builder numbers its objects, so scene1 comes from the boot and scene2 from the load, and a
// leftover can be told from a rebuilt object. Only the keeper is marked; its child survives
// because it hangs below it. The boot counts as a load too, which makes two.
TEST_F(ObjectLifecycleTest, SceneLoadKeepsObjectsMarkedToSurvive) {
  int builds = 0;
  engine_.scenes.Register(0, [&](Engine& e) {
    ++builds;
    e.CreateObject("scene" + std::to_string(builds));
  });
  engine_.Boot(0);
  GameObject* keeper = engine_.CreateObject("keeper");
  keeper->SetSurviveLoads(true);
  engine_.CreateObject("keeperChild", keeper);
  AddProbe(keeper, "keeper.");
  engine_.scenes.LoadScene(0);
  EXPECT_NE(engine_.Find("scene1"), nullptr) << "a load takes effect at the end of the frame";
  Step();
  EXPECT_EQ(engine_.Find("scene1"), nullptr);
  EXPECT_NE(engine_.Find("scene2"), nullptr);
  EXPECT_NE(engine_.Find("keeper/keeperChild"), nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "keeper.OnDestroy"), 0);
  EXPECT_EQ(engine_.scenes.loadCount(), 2);
}

TEST_F(ObjectLifecycleTest, WeakComponentKnowsWhenItsObjectIsGone) {
  GameObject* object = engine_.CreateObject("effect");
  Weak<Probe> probe = object->AddComponent<Probe>();
  EXPECT_TRUE(probe);
  engine_.Destroy(object);
  EXPECT_FALSE(probe) << "a destroyed object counts as gone at once";
  Step();
  EXPECT_EQ(probe.Get(), nullptr);
}

TEST_F(ObjectLifecycleTest, TransformComposesParentsAndMirrorsRight) {
  GameObject* parent = engine_.CreateObject("parent");
  parent->transform.SetLocalPosition({10, 5, 0});
  parent->transform.SetLocalScale({-2, 2, 1});
  GameObject* child = engine_.CreateObject("child", parent);
  child->transform.SetLocalPosition({1, 1, 0});
  // The parent's scale applies before its position: x is 10 + (-2 * 1) = 8 and y is 5 + (2 * 1) =
  // 7. The negative x scale turns Right to -1, and its length stays 1 despite the factor 2.
  EXPECT_EQ(child->transform.Position(), (Vector3{8, 7, 0}));
  EXPECT_EQ(child->transform.Right(), (Vector3{-1, 0, 0}));
  // Setting a world position has to undo the parent's transform: local x becomes (0 - 10) / -2 = 5
  // and y (0 - 5) / 2 = -2.5. The tolerance leaves room for rounding.
  child->transform.SetPosition({0, 0, 0});
  EXPECT_NEAR(child->transform.Position().x, 0, 1e-5);
  EXPECT_NEAR(child->transform.Position().y, 0, 1e-5);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// The position given is in world space, so below a holder at (1, 1, 0) the copy's local position
// is (3, 4, 0), and the 45 degrees set by the builder are replaced with 0. The hook is set only
// after AddComponent, so seeing Awake after "built" shows that awakening waits until the builder
// has returned.
TEST_F(EngineTest, InstantiatePlacesACopyWithoutRotationUnderItsParent) {
  std::vector<std::string> calls;
  ObjectTemplate source{"spark", [&calls](Engine& e, GameObject* parent) {
                          GameObject* root = e.CreateObject("spark", parent);
                          root->transform.SetLocalRotation(45);
                          auto* probe = root->AddComponent<Probe>();
                          probe->onHook = [&calls](const char* hook) { calls.push_back(hook); };
                          e.CreateObject("glow", root);
                          calls.push_back("built");
                          return root;
                        }};
  GameObject* holder = engine_.CreateObject("holder");
  holder->transform.SetLocalPosition({1, 1, 0});
  GameObject* copy = engine_.Instantiate(source, {4, 5, 0}, holder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), holder);
  EXPECT_EQ(copy->transform.Position(), (Vector3{4, 5, 0}));
  EXPECT_EQ(copy->transform.LocalRotation(), 0);
  EXPECT_NE(copy->FindChild("glow"), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"built", "Awake", "OnEnable"}));
  // The hook refers to a list local to this test, while the copy lives on in the fixture's engine;
  // clearing it keeps later hooks from writing to a list that is gone.
  copy->GetComponent<Probe>()->onHook = nullptr;
}

}  // namespace
}  // namespace engine::testing
