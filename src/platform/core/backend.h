#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace engine {

class Engine;
class GameObject;

// What a platform backend gives the engine: the viewport, pointer and key input, and presentation.
class Backend {
 public:
  virtual ~Backend() = default;

  // Viewport size in pixels (the letterboxed game area).
  virtual Vector2 ScreenSize() const = 0;
  // Draws the frame; a headless backend draws nothing.
  virtual void Render(Engine& engine) = 0;
  // Writes the next drawn frame to a PNG file (drawing it even where frames are not otherwise drawn).
  // False with the reason when this backend cannot draw.
  virtual bool RequestScreenshot(const std::string& path, std::string* error) {
    (void)path;
    if (error) *error = "this backend draws nothing";
    return false;
  }

  // Whether the pictures under `root` show when drawn now: a backend that makes new pictures in the
  // background says false while one is on its way, so that a screen can hold its labels back
  // until the pictures they belong to are there.
  virtual bool PicturesShown(Engine& engine, const GameObject& root) {
    (void)engine;
    (void)root;
    return true;
  }

  // Pointer changes since the last call, oldest first: the device's, then injected ones.
  void PollPointer(std::vector<PointerEvent>& out) {
    const size_t first = out.size();
    PollDevicePointer(out);
    if (deviceIgnored_) out.resize(first);
    out.insert(out.end(), injected_.begin(), injected_.end());
    injected_.clear();
    if (observer_)
      for (size_t i = first; i < out.size(); ++i) observer_(out[i]);
  }
  // Session recording and replay: the observer sees every event handed to the game; ignored device
  // events never reach it (a replay injects the recorded ones instead).
  void SetPointerObserver(std::function<void(const PointerEvent&)> observer) {
    observer_ = std::move(observer);
  }
  // Key presses and wheel turns since the last call, oldest first: the device's, then injected ones
  // (ignored device events, the observer and injection as for the pointer).
  void PollKeys(std::vector<KeyEvent>& out) {
    const size_t first = out.size();
    PollDeviceKeys(out);
    if (deviceIgnored_) out.resize(first);
    out.insert(out.end(), injectedKeys_.begin(), injectedKeys_.end());
    injectedKeys_.clear();
    if (keyObserver_)
      for (size_t i = first; i < out.size(); ++i) keyObserver_(out[i]);
  }
  void SetKeyObserver(std::function<void(const KeyEvent&)> observer) { keyObserver_ = std::move(observer); }
  void SetDeviceIgnored(bool ignored) { deviceIgnored_ = ignored; }
  // Queued for the next frame, as if the player had done it (tests, scripts, autoplay).
  void InjectPointer(PointerEvent::Kind kind, Vector2 position) { injected_.push_back({kind, position}); }
  // A press and a release at the same point, delivered in one frame.
  void InjectTap(Vector2 position) {
    InjectPointer(PointerEvent::Kind::Down, position);
    InjectPointer(PointerEvent::Kind::Up, position);
  }
  void InjectKey(const KeyEvent& event) { injectedKeys_.push_back(event); }
  void InjectWheel(float notches) {
    KeyEvent turn;
    turn.kind = KeyEvent::Kind::Wheel;
    turn.wheel = notches;
    injectedKeys_.push_back(turn);
  }

 protected:
  virtual void PollDevicePointer(std::vector<PointerEvent>& out) { (void)out; }
  virtual void PollDeviceKeys(std::vector<KeyEvent>& out) { (void)out; }

 private:
  std::vector<PointerEvent> injected_;
  std::vector<KeyEvent> injectedKeys_;
  std::function<void(const PointerEvent&)> observer_;
  std::function<void(const KeyEvent&)> keyObserver_;
  bool deviceIgnored_ = false;
};

}  // namespace engine
