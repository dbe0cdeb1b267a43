/*
 * Turns controller JSON into flat vectors of parameters, states and transitions that refer to each
 * other by index, so the running animator needs no name lookups between them. Parameters and
 * states are read before transitions, whose names resolve against them. A faulty entry is logged
 * and skipped or left at its default, while a root that is not an object or a lack of usable
 * states rejects the controller. The result is handed out as const; changing parameter values are
 * held by the animator, and conditions are tested against the values it passes in.
 */
#include "platform/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include "platform/anim/json_reader.h"
#include "platform/anim/skeleton_data.h"

namespace engine {
namespace {

using nlohmann::json;

// Matches the whole text, so "<=" is not taken for "<". On failure `out` keeps its value and the
// caller reports the error.
bool ParseOp(std::string_view text, AnimatorCondition::Op& out) {
  using Op = AnimatorCondition::Op;
  static constexpr std::pair<std::string_view, Op> kOps[] = {
      {"==", Op::Equal},  {"!=", Op::NotEqual},    {"<", Op::Less},
      {">", Op::Greater}, {"<=", Op::LessOrEqual}, {">=", Op::GreaterOrEqual}};
  for (const auto& [name, op] : kOps)
    if (name == text) {
      out = op;
      return true;
    }
  return false;
}

// Fills the controller it is given in place and holds only references, so it must not outlive the
// call that made it. After a failed Parse the controller may be partly filled and is to be
// discarded.
class ControllerParser {
 public:
  ControllerParser(AnimatorController& controller, JsonReader& reader, Log& log)
      : c_(controller), in_(reader), log_(log) {}

  bool Parse(const json& root) {
    if (!root.is_object()) {
      in_.Error("", "the controller is not a JSON object");
      return false;
    }
    ParseParameters(root);
    // Without a state there is nothing to enter, so this is fatal, unlike errors in parameters or
    // transitions.
    if (!ParseStates(root)) return false;
    ParseTransitions(root);
    // Optional: an animator falls back on these animations when it has neither a skeleton nor data
    // of its own.
    if (const json* animations = JsonReader::Member(root, "animations"))
      c_.animations = SkeletonData::AnimationsFromJson(*animations, c_.source, "animations", log_);
    return true;
  }

 private:
  // A skipped entry takes no slot, so indices can differ from positions in the JSON. If entry 1 of
  // three is rejected, entry 2 gets index 1, though messages about it still say parameters/2.
  void ParseParameters(const json& root) {
    const json* parameters = JsonReader::Member(root, "parameters");
    if (!parameters) return;
    if (!parameters->is_array()) {
      in_.Error("parameters", "expected an array of parameters");
      return;
    }
    for (size_t i = 0; i < parameters->size(); ++i) {
      const json& p = (*parameters)[i];
      const std::string path = "parameters/" + std::to_string(i);
      AnimatorParameter parameter;
      parameter.name = in_.String(p, "name", path);
      if (parameter.name.empty()) continue;
      // The first of two equal names wins; lookups stop at the first match, so a second could
      // never be reached by name.
      if (c_.FindParameter(parameter.name) >= 0) {
        in_.Error(path, "a second parameter named '" + parameter.name + "'");
        continue;
      }
      const std::string type = in_.String(p, "type", path);
      if (type == "int") {
        parameter.type = AnimatorParameter::Type::Int;
        // `default` is read for ints only and `keep` for triggers only; on the other type the key
        // is ignored.
        if (const json* value = JsonReader::Member(p, "default")) {
          if (value->is_number_integer())
            parameter.defaultValue = value->get<int>();
          else
            in_.Error(path + "/default", "expected an integer");
        }
      } else if (type != "trigger") {
        in_.Error(path + "/type", "unknown parameter type '" + type + "' (trigger or int)");
        // An unknown type drops the parameter, so transitions that use it are dropped later as
        // well.
        continue;
      } else if (const json* keep = JsonReader::Member(p, "keep")) {
        if (keep->is_boolean())
          parameter.keep = keep->get<bool>();
        else
          in_.Error(path + "/keep", "expected true or false");
      }
      c_.parameters.push_back(std::move(parameter));
    }
  }

  bool ParseStates(const json& root) {
    const json* states = JsonReader::Member(root, "states");
    if (!states || !states->is_array() || states->empty()) {
      in_.Error("states", "a controller needs at least one state");
      return false;
    }
    // Filled in step with `c_.states`: an entry skipped below adds to neither, so the same index
    // fits both.
    std::vector<std::string> nextNames;
    for (size_t i = 0; i < states->size(); ++i) {
      const json& s = (*states)[i];
      const std::string path = "states/" + std::to_string(i);
      AnimatorState state;
      state.name = in_.String(s, "name", path);
      if (state.name.empty()) continue;
      if (c_.FindState(state.name) >= 0) {
        in_.Error(path, "a second state named '" + state.name + "'");
        continue;
      }
      if (const json* animation = JsonReader::Member(s, "animation")) {
        if (animation->is_string())
          state.animation = animation->get<std::string>();
        else
          in_.Error(path + "/animation", "expected an animation name");
      }
      // A missing key or a value of the wrong type leaves the state's default in place; only the
      // wrong type is reported.
      const auto flag = [&](const char* key, bool& out) {
        if (const json* value = JsonReader::Member(s, key)) {
          if (value->is_boolean())
            out = value->get<bool>();
          else
            in_.Error(path + "/" + key, "expected true or false");
        }
      };
      flag("loop", state.loop);
      flag("interruptible", state.interruptible);
      const json* next = JsonReader::Member(s, "next");
      // Only the name is kept for now, because `next` may point to a state further down the list.
      // A value that is not a string counts as no `next`.
      nextNames.push_back(next && next->is_string() ? next->get<std::string>() : std::string());
      c_.states.push_back(std::move(state));
    }
    if (c_.states.empty()) {
      in_.Error("states", "no usable state");
      return false;
    }
    // Second pass, with all states known: state 0 may name state 2. An unknown name leaves -1,
    // which the animator reads as having no successor, so the state itself stays usable.
    for (size_t i = 0; i < c_.states.size(); ++i) {
      if (nextNames[i].empty()) continue;
      c_.states[i].next = c_.FindState(nextNames[i]);
      if (c_.states[i].next < 0)
        in_.Error("states/" + c_.states[i].name + "/next", "unknown state '" + nextNames[i] + "'");
    }
    // A missing key keeps the controller's initial value. An unknown name is reported and falls
    // back to state 0, which exists because an empty list has already returned.
    if (const json* initial = JsonReader::Member(root, "defaultState")) {
      const std::string name = initial->is_string() ? initial->get<std::string>() : std::string();
      c_.defaultState = c_.FindState(name);
      if (c_.defaultState < 0) {
        in_.Error("defaultState", "unknown state '" + name + "'; starting in '" + c_.states[0].name + "'");
        c_.defaultState = 0;
      }
    }
    return true;
  }

  // A value that is not a string becomes an empty name, which no stored state has, so it is
  // reported like an unknown one. Callers need only test for a negative result.
  int StateNamed(const json& value, const std::string& path) {
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    const int state = c_.FindState(name);
    if (state < 0) in_.Error(path, "unknown state '" + name + "'");
    return state;
  }

  // The type has to match as well as the name: ints and triggers share one index range, and the
  // animator reads a different array for each.
  int ParameterNamed(const json& value, AnimatorParameter::Type type, const std::string& path) {
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    const int parameter = c_.FindParameter(name);
    if (parameter < 0 || c_.parameters[static_cast<size_t>(parameter)].type != type) {
      in_.Error(path, "no " + std::string(type == AnimatorParameter::Type::Int ? "int" : "trigger") +
                          " parameter named '" + name + "'");
      return -1;
    }
    return parameter;
  }

  // False (reported) when the transition cannot work; it is then dropped whole.
  bool ParseTransition(const json& t, const std::string& path, AnimatorTransition& out) {
    if (!t.is_object()) {
      in_.Error(path, "expected a transition object");
      return false;
    }
    const json* from = JsonReader::Member(t, "from");
    if (from && from->is_array()) {
      for (size_t i = 0; i < from->size(); ++i) {
        const int state = StateNamed((*from)[i], path + "/from/" + std::to_string(i));
        // One unknown name drops the transition. Skipping just the name could leave `from` empty,
        // which would let the transition fire from any state.
        if (state < 0) return false;
        out.from.push_back(state);
      }
    } else if (from && *from != "any") {
      const int state = StateNamed(*from, path + "/from");
      if (state < 0) return false;
      out.from.push_back(state);
    }
    const json* to = JsonReader::Member(t, "to");
    out.to = to ? StateNamed(*to, path + "/to") : -1;
    if (!to) in_.Error(path + "/to", "missing");
    if (out.to < 0) return false;
    if (const json* trigger = JsonReader::Member(t, "trigger")) {
      out.trigger = ParameterNamed(*trigger, AnimatorParameter::Type::Trigger, path + "/trigger");
      // Going on with -1 would turn this into a transition without a trigger, firing as soon as
      // its conditions hold.
      if (out.trigger < 0) return false;
    }
    // Lets the transition leave a state that is not interruptible. Anything but a true boolean
    // counts as false, without a report.
    if (const json* force = JsonReader::Member(t, "force"))
      out.force = force->is_boolean() && force->get<bool>();
    if (const json* conditions = JsonReader::Member(t, "conditions")) {
      if (!conditions->is_array()) {
        in_.Error(path + "/conditions", "expected [[parameter, op, value], ...]");
        return false;
      }
      for (size_t i = 0; i < conditions->size(); ++i) {
        const json& c = (*conditions)[i];
        const std::string at = path + "/conditions/" + std::to_string(i);
        AnimatorCondition condition;
        // The order matters: array and size are checked before the elements are indexed, and their
        // types before get_ref and get, which throw on a mismatch.
        if (!c.is_array() || c.size() != 3 || !c[1].is_string() || !c[2].is_number_integer()) {
          in_.Error(at, "expected [parameter, op, integer]");
          return false;
        }
        // For ["hp", "<=", 3] this stores the index of hp, LessOrEqual and 3, so the condition
        // holds while hp is 3 or lower.
        condition.parameter = ParameterNamed(c[0], AnimatorParameter::Type::Int, at + "/0");
        // A bad condition drops the whole transition; left out on its own, it would make the
        // transition fire more often than written.
        if (condition.parameter < 0) return false;
        if (!ParseOp(c[1].get_ref<const std::string&>(), condition.op)) {
          in_.Error(at + "/1", "unknown comparison (==, !=, <, >, <=, >=)");
          return false;
        }
        condition.value = c[2].get<int>();
        out.conditions.push_back(condition);
      }
    }
    return true;
  }

  // File order is kept, since the animator fires the first transition that applies. Dropping one
  // closes the gap without reordering the rest.
  void ParseTransitions(const json& root) {
    const json* transitions = JsonReader::Member(root, "transitions");
    if (!transitions) return;
    if (!transitions->is_array()) {
      in_.Error("transitions", "expected an array of transitions");
      return;
    }
    for (size_t i = 0; i < transitions->size(); ++i) {
      // A fresh object per entry, so whatever a failed parse has filled in is thrown away with it.
      AnimatorTransition transition;
      if (ParseTransition((*transitions)[i], "transitions/" + std::to_string(i), transition))
        c_.transitions.push_back(std::move(transition));
    }
  }

  AnimatorController& c_;
  JsonReader& in_;
  Log& log_;
};

}  // namespace

// The parameter's value is the left operand and the stored one the right: with Less and 3, a
// current value of 2 holds and 3 does not.
bool AnimatorCondition::Holds(int current) const {
  switch (op) {
    case Op::Equal:
      return current == value;
    case Op::NotEqual:
      return current != value;
    case Op::Less:
      return current < value;
    case Op::Greater:
      return current > value;
    case Op::LessOrEqual:
      return current <= value;
    case Op::GreaterOrEqual:
      return current >= value;
  }
  // Reached only if `op` holds none of the listed values; the condition then blocks its
  // transition.
  return false;
}

// The path doubles as the source name that starts later messages. Returns null when the file
// cannot be read or its content is rejected.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path, Log& log) {
  json root;
  if (!JsonReader::ReadFile(path, log, root)) return nullptr;
  return FromJson(root, path, log);
}

// Null means no controller at all. A non-null result may still lack entries that were reported and
// dropped, so callers cannot take it as proof that the JSON had no errors.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const nlohmann::json& json,
                                                                       const std::string& source, Log& log) {
  auto controller = std::make_shared<AnimatorController>();
  controller->source = source;
  JsonReader reader(source, log);
  if (!ControllerParser(*controller, reader, log).Parse(json)) {
    log.Error(source + ": no controller loaded");
    return nullptr;
  }
  return controller;
}

// Exact, case-sensitive search from the front; -1 when absent. The index is what transitions and
// animators store, so the vector must not be reordered or shortened once it is in use.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// The parser also calls this while the list is still growing, to detect duplicates; at that point
// it sees only the states accepted so far.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
