#pragma once
// Local notifications (the end of a work shift), posted by the game's host activity.
#include <string>

class LocalNotificationsX {
  public:
    static LocalNotificationsX* sharedInstance();

    // Nothing to ask on this platform.
    static void askForPermission();
    // The action text is not passed to the host.
    static void postNotification(const std::string& title, const std::string& text,
                                 const std::string& actionText, int delaySeconds, int id);
    static void cancelNotification(int id);
    static void cancelAllNotifications();

  private:
    LocalNotificationsX() = default;
};
