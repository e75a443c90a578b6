#pragma once
// The pace of the writes the street's tick makes by itself (a new challenge set, a challenge met
// by being in its city, the daily set's bonus, a shift's wage). When the save refuses one, memory
// stays as it was and the same write would be tried again on the next frame: on a full disk that
// is an attempt, a log line and a notice for every frame the player closes the notice on. After a
// refusal those writes wait a pause on the clock instead, and the first attempt after the disk
// has room lands them.
#include <cstdint>

class WriteRetry {
  public:
    static constexpr int32_t kPauseSeconds = 30;

    // A clock set back by more than the pause does not hold the writes back for longer.
    bool held(int32_t now) const { return now < retryAt_ && retryAt_ - now <= kPauseSeconds; }
    void refused(int32_t now) { retryAt_ = now + kPauseSeconds; }

  private:
    int32_t retryAt_ = 0;
};
