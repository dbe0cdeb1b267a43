#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Log;
class SkeletonData;

struct AnimatorParameter {
  enum class Type { Trigger, Int };
  std::string name;
  Type type = Type::Trigger;
  int defaultValue = 0;
  // A kept trigger waits until a transition takes it instead of being dropped after one step:
  // an attack asked for in the last moments of the previous one must not be lost.
  bool keep = false;
};

struct AnimatorCondition {
  enum class Op { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };
  int parameter = 0;  // an int parameter
  Op op = Op::Equal;
  int value = 0;

  bool Holds(int current) const;
};

struct AnimatorState {
  std::string name;
  std::string animation;  // empty: the state lasts no time
  bool loop = false;
  bool interruptible = true;
  int next = -1;  // the state to move to at the end, or -1 to hold the last pose
};

struct AnimatorTransition {
  std::vector<int> from;  // empty: any state
  int to = 0;
  int trigger = -1;  // a trigger parameter, or -1 for conditions alone
  std::vector<AnimatorCondition> conditions;
  bool force = false;  // also leaves states that are not interruptible
};

// A state machine as authored: parameters, states and the transitions between them. Shared (read
// only) by every animator that uses it.
class AnimatorController {
 public:
  // Null when the file cannot be read or has no states; every problem goes to `log`.
  static std::shared_ptr<const AnimatorController> Load(const std::string& path, Log& log);
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& json,
                                                            const std::string& source, Log& log);

  std::string source;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;
  // The controller's own animations (events and durations), for animators without a skeleton.
  std::shared_ptr<const SkeletonData> animations;

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
};

}  // namespace engine
