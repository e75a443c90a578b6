#pragma once
// The street's watch over a running work shift: the work display with the time left while the
// shift runs; at its end the wage's reward popup, and once that popup is gone the popup of a job
// challenge the shift met. Run by the street's timed checks every tick.
#include <cstdint>

class DataManager;
class StreetLayer;
class WriteRetry;

class ShiftWatch {
  public:
    explicit ShiftWatch(StreetLayer& street) : street_(street) {}

    // The work display while the shift runs; the wage and the challenges it meets when it ends,
    // tried at the pace of `retry` when the save refuses them.
    void checkShift(DataManager& dm, int32_t now, WriteRetry& retry);
    // The job challenge's own popup, once the wage's popup is gone.
    void showPendingChallengePopup();

    // The work display has been brought in for the running shift (it comes in once per shift).
    bool displayShown = false;
    // A job challenge was met by the shift that ended; its popup follows the wage's.
    bool challengePopupPending = false;

  private:
    StreetLayer& street_;
};
