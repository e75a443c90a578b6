#pragma once
// Interstitial advertising answers. Every operation does nothing unless overridden.
class ChartboostWrapperXDelegate {
  public:
    virtual ~ChartboostWrapperXDelegate() = default;
    virtual void destroy() {}
    virtual void keep() {}
    virtual void chartboostDidPauseClickForConfirmation() {}
};
