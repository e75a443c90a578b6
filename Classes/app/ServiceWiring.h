#pragma once
// Connects the host services (store, photo saving, rewarded video, interstitials, the rating
// prompt, analytics) to the game at start-up and disconnects the delegates at the end: the
// bridges keep plain pointers to them.
class AdColonyWrapperXDelegate;
class ChartboostWrapperXDelegate;
class IAPWrapperXDelegate;
class ImageSaveWrapperXDelegate;
class Lumo_I18n;

struct ServiceDelegates {
    IAPWrapperXDelegate* store;
    ImageSaveWrapperXDelegate* photos;
    AdColonyWrapperXDelegate* video;
    ChartboostWrapperXDelegate* interstitials;
};

struct ServiceWiring {
    // The coin packs are registered and requested; the rating prompt gets its texts from `texts`.
    static void connect(const ServiceDelegates& delegates, const Lumo_I18n& texts);
    // Clears each bridge's delegate that is still one of `delegates`.
    static void disconnect(const ServiceDelegates& delegates);
};
