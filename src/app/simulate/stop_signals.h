#pragma once

#include <signal.h>

#include <chrono>

namespace md::simulate {

// Holds back the signals that ask a run to stop (interrupt, terminate, hang-up) so that the run takes
// them when it is ready: it ends its careers and removes their folders before it goes. Simulate runs
// on one thread, so blocking them on this thread blocks them for the process.
class StopSignals {
 public:
  StopSignals();
  // Back as before; a signal that came meanwhile is then delivered as usual.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Waits up to `timeout` for one of them: its number, or 0 when none came.
  int Wait(std::chrono::milliseconds timeout) const;
  // The signal mask from before, for the careers to start with.
  const sigset_t& previousMask() const { return previous_; }

 private:
  sigset_t stop_{};
  sigset_t previous_{};
};

}  // namespace md::simulate
