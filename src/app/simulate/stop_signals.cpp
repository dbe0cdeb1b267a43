/*
 * Blocks the stop signals for the object's lifetime, so that they stay pending until Wait takes
 * one with sigtimedwait, and puts the earlier mask back at the end.
 */
#include "app/simulate/stop_signals.h"

#include <pthread.h>

#include <ctime>
#include <initializer_list>

namespace md::simulate {

StopSignals::StopSignals() {
  sigemptyset(&stop_);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stop_, signal);
  pthread_sigmask(SIG_BLOCK, &stop_, &previous_);
}

StopSignals::~StopSignals() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int StopSignals::Wait(std::chrono::milliseconds timeout) const {
  // The nanoseconds part must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timespec wait{static_cast<time_t>(seconds.count()),
                      static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
  const int signal = sigtimedwait(&stop_, nullptr, &wait);
  return signal > 0 ? signal : 0;  // -1: the time is up, or another signal broke the wait
}

}  // namespace md::simulate
