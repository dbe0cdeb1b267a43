#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/services/service_event.h"

namespace engine::testing {
namespace {

TEST(ServiceEventTest, HandlersAddedWhileRaisingHearTheNextNotice) {
  ServiceEvent<int> event;
  std::vector<std::string> heard;
  event.Add([&](int n) {
    heard.push_back("a" + std::to_string(n));
    if (n == 1) {
      event.Add([&](int m) { heard.push_back("late" + std::to_string(m)); });
      event.Raise(2);
    }
  });
  event.Add([&](int n) { heard.push_back("b" + std::to_string(n)); });
  event.Raise(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
  EXPECT_EQ(event.size(), 3u);
  heard.clear();
  event.Raise(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"a3", "b3", "late3"}));
}

// Handlers a, b and c; during the first notice `remover` removes `removed` (before it, if no remover).
TEST(ServiceEventTest, ARemovedHandlerHearsNothingMoreEvenMidNotice) {
  struct Case {
    char remover;  // '-': removed before the first notice
    char removed;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {'-', 'b', {"a1", "c1", "a2", "c2"}},
      {'a', 'b', {"a1", "c1", "a2", "c2"}},
      {'b', 'b', {"a1", "b1", "c1", "a2", "c2"}},  // itself, while it runs
      {'c', 'a', {"a1", "b1", "c1", "b2", "c2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.remover) + " removes " + c.removed);
    ServiceEvent<int> event;
    std::vector<std::string> heard;
    HandlerId ids[3];
    for (char name : {'a', 'b', 'c'}) {
      // The name lives in the handler, so a handler freed while it runs would be caught reading it.
      ids[name - 'a'] = event.Add([&, name = std::string(1, name), c](int n) {
        if (n == 1 && name[0] == c.remover) {
          EXPECT_TRUE(event.Remove(ids[c.removed - 'a']));
        }
        heard.push_back(name + std::to_string(n));
      });
    }
    if (c.remover == '-') {
      EXPECT_TRUE(event.Remove(ids[c.removed - 'a']));
    }
    event.Raise(1);
    event.Raise(2);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(event.size(), 2u);
    EXPECT_FALSE(event.Remove(ids[c.removed - 'a'])) << "already gone";
  }
}

TEST(ServiceEventTest, AHandlerRemovedBeforeItsFirstNoticeNeverRuns) {
  ServiceEvent<> event;
  std::vector<std::string> heard;
  HandlerId late{};
  event.Add([&] {
    if (late == HandlerId::kNone) late = event.Add([&] { heard.push_back("late"); });
    heard.push_back("a");
  });
  event.Add([&] {
    event.Remove(late);
    heard.push_back("b");
  });
  event.Raise();
  event.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "a", "b"}));
  EXPECT_EQ(event.size(), 2u);
}

// Handlers bound to components on their objects, among free ones: order is kept, and the handlers of
// a destroyed object stop at once and are let go.
TEST_F(EngineTest, ABoundHandlerStopsWhenItsObjectIsDestroyedAndIsLetGo) {
  ServiceEvent<int> event;
  std::vector<std::string> heard;
  auto* staying = engine_.CreateObject("staying")->AddComponent<Probe>();
  GameObject* goingObject = engine_.CreateObject("going");
  auto* going = goingObject->AddComponent<Probe>();
  const auto held = std::make_shared<int>(0);  // a capture of the going handler
  event.Add(going, [&, held](int n) { heard.push_back("going" + std::to_string(n)); });
  event.Add([&](int n) { heard.push_back("free" + std::to_string(n)); });
  event.Add(staying, [&](int n) { heard.push_back("staying" + std::to_string(n)); });
  const auto callback = BindTo(going, [&](int n) { heard.push_back("callback" + std::to_string(n)); });
  event.Raise(1);
  callback(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"going1", "free1", "staying1", "callback1"}));

  heard.clear();
  engine_.Destroy(goingObject);
  EXPECT_EQ(event.size(), 2u);
  event.Raise(2);  // the object is still there until the frame ends
  callback(2);
  Step();
  event.Raise(3);
  callback(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"free2", "staying2", "free3", "staying3"}));
  EXPECT_EQ(held.use_count(), 1) << "the handler was let go";
}

}  // namespace
}  // namespace engine::testing
