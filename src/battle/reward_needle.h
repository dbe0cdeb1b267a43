#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"

namespace md {

class ResultPanel;

// The multiplier offer: a needle sweeps back and forth over a bar of multiplier segments, fastest in
// the middle, and tells the result screen which multiplier it points at. Pressing claim stops it
// where it is for as long as the advertisement covers the game.
class RewardNeedle : public engine::Component {
 public:
  struct Segment {
    int multiplier = 1;
    float width = 0;                       // share of the bar, the shares adding up to 1
    engine::GameObject* object = nullptr;  // grows while the needle is over it
    engine::Image* glow = nullptr;         // pulses while the needle is over it
  };

  ResultPanel* resultPanel = nullptr;
  engine::Button* claimBtn = nullptr;
  engine::GameObject* needle = nullptr;  // moved along x, centred on the bar
  float barWidth = 800;
  float sweepSeconds = 1.1f;  // one pass from end to end
  std::vector<Segment> segments;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // 0 at the bar's left end, 1 at its right end.
  float Position() const;
  int Multiplier() const;
  bool IsFrozen() const { return frozen; }
  void Freeze();

 private:
  engine::Routine ResumeWhenNoAd();
  int SegmentAt(float position) const;
  bool Offered() const;
  void Place();
  void Bounce();
  void Glow();

  float phase = 0;  // seconds of sweeping
  int current = -1;
  bool frozen = false;
  engine::RoutineHandle resume;
};

}  // namespace md
