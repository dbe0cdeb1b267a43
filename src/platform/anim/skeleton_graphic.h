#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/skeleton.h"
#include "platform/anim/skeleton_instance.h"
#include "platform/ui/graphic.h"

namespace engine {

// A skeleton shown inside a UI element (a skin card): its setup pose, with the skin, fits the
// element's rectangle (aspect kept, centred, feet on the bottom edge) while `animationName` plays on
// its own clock. `color` multiplies every shape. It does not take pointer hits by default.
class SkeletonGraphic : public Graphic {
 public:
  std::shared_ptr<const SkeletonData> data;  // null: draws nothing
  std::string initialSkin;
  std::string animationName = "idle";
  bool loop = true;
  float timeScale = 1;
  bool unscaledTime = false;  // keeps playing while the game's time is scaled (paused)

  SkeletonGraphic() { raycastTarget = false; }

  void Awake() override;
  void OnDestroy() override;
  bool DrawsItself() const override { return true; }
  void Draw(Painter& painter, const PixelRect& rect, float alpha) override;

  // False (reported) for a skin the data lacks; the current skin stays. Shows at once.
  bool SetSkin(const std::string& name);
  // Builds again from `data` and the skin (`overwrite` false keeps one already built from the
  // same data); the animation restarts only when the data changed. The build waits until the
  // figure is next stepped, drawn or read.
  void Initialize(bool overwrite);

  Skeleton* skeleton();
  AnimationState& state() {
    EnsureBuilt();
    return instance_.state();
  }

 private:
  void Step();
  bool EnsureBuilt();
  void Build();
  // Works the bounds out: only drawing needs them, so a run that draws nothing never does.
  void FitBounds();

  SkeletonInstance instance_;
  Rect bounds_;              // setup pose with the skin, skeleton space; empty when nothing shows
  bool boundsDue_ = false;   // built or given a skin since the bounds were last worked out
  bool rebuildDue_ = false;  // Initialize asked for a build that has not happened yet
};

}  // namespace engine
