#pragma once

#include <cstdint>

#include "platform/core/routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

// Behaviour attached to a GameObject. Hooks run on the main thread:
// Awake once at creation, OnEnable each time the object becomes active in the hierarchy,
// Start before the first Update, Update every frame while active, OnDisable, OnDestroy.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *gameObject_; }
  inline Transform& transform() const;  // defined in game_object.h
  inline Engine& engine() const;        // defined in game_object.h

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Active in the hierarchy and enabled.
  inline bool IsActiveAndEnabled() const;  // defined in game_object.h, which completes GameObject

  // Starts a routine owned by this component; its first step runs at once.
  // It stops when this component's object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Kinds that the engine's own passes look for (the UI's); a component class sets its bits, and its
  // subclasses inherit them. The object keeps the union of its components'.
  static constexpr uint32_t kKinds = 0;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The app went to the background (focus lost, minimised) or came back; the OS may end it unseen.
  virtual void OnApplicationPause(bool /*paused*/) {}
  // The app is about to end.
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool hasUpdate_ = false;
  bool dying_ = false;           // its object is being freed (the engine drops it from its queues)
  bool startCandidate_ = false;  // waits in the engine's Start candidates
  uint64_t startOrder_ = 0;      // when it was attached, among all components
};

}  // namespace engine
