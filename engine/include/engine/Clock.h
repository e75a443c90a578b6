#pragma once
// One source of "now" for the engine and the game. The game runs on the real clock; tests and
// scripts install a virtual clock so timed behaviour is exact and instant.
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the Unix epoch, with sub-second precision.
    virtual double now() const = 0;
    // Whole seconds since the epoch, as the save data stores times (32-bit).
    int32_t nowSeconds() const { return static_cast<int32_t>(now()); }

    // The clock everyone asks. Defaults to the real clock.
    static Clock& current();
    static void install(std::shared_ptr<Clock> clock);
};

class RealClock : public Clock {
  public:
    double now() const override;
};

// Advances only when told to. Starts at `epoch` seconds.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(double epoch = 1767225600.0 /* 2026-01-01 00:00 UTC */) : t_(epoch) {}
    double now() const override { return t_; }
    void advance(double seconds) { t_ += seconds; }
    void set(double t) { t_ = t; }

  private:
    double t_;
};

}  // namespace engine
