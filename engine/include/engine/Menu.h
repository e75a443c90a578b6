#pragma once
// Menus: layers of menu items that take touches one by one.
//
// A menu claims a touch that begins on one of its enabled, visible items, while the menu itself
// is enabled and it and every ancestor are visible (a disabled item or menu above also blocks).
// The item under the finger is selected and the selection follows the finger; lifting on an item
// activates it. Menus register at kMenuTouchPriority, before ordinary layers.
//
// Placement: a menu fills the window, ignores its anchor and starts at the window centre, so an
// item left at (0, 0) shows at the menu's position; screens place a menu by its position.
//
// Variants:
//  - Menu: swallows the touches it claims (layers behind never see them).
//  - TouchPassingMenu: claims without swallowing, so the layers behind also get the touch (a
//    swipe over a strip of buttons still scrolls the strip). A touch that travels farther than
//    the tap tolerance from where it went down stops being a tap: nothing is activated.
//  - PressAndHoldMenu: an item fires as soon as it is pressed, then again after the hold delay
//    and every repeat interval while the finger stays on it (browse arrows).
#include <cstdint>
#include <vector>

#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

class Menu : public Layer {
  public:
    Menu();
    ~Menu() override;

    static RefPtr<Menu> create(std::vector<RefPtr<MenuItem>> items = {});
    bool initWithItems(std::vector<RefPtr<MenuItem>> items);

    void addItem(RefPtr<MenuItem> item) { addChild(std::move(item)); }
    using Node::addChild;

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Item layouts around the menu's origin. Padding is the gap between neighbours.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);
    // Rows of items: counts[i] items in row i, rows from the top, each row centred.
    void alignItemsInColumns(const std::vector<int>& itemsPerRow, float padding = 5);
    // Columns of items: counts[i] items in column i, columns from the left, each column centred.
    void alignItemsInRows(const std::vector<int>& itemsPerColumn, float padding = 5);

    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    bool isTrackingTouch() const { return trackedTouch_ != nullptr; }
    // The front-most enabled, visible item under a touch (world point), or null.
    MenuItem* itemForWorldPoint(Vec2 world) const;
    // Forgets the touch without activating anything (a scroll layer took it over).
    void cancelTracking();
    // Cancels tracking of `touch` in every menu under `root` (see ScrollLayer).
    static void cancelTrackingInSubtree(Node* root, const Touch* touch);

    // Whether the menu may take touches now: enabled, visible, ancestors visible and enabled.
    bool canTakeTouches() const;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

  protected:
    // The item went under the finger / the finger lifted on it.
    virtual void itemPressed(MenuItem* item) { (void)item; }
    virtual void itemReleased(MenuItem* item);
    void select(MenuItem* item);
    const Touch* trackedTouch() const { return trackedTouch_; }
    // Counts claimed touches, so variants can tell a new press from the same one.
    uint64_t touchSerial() const { return touchSerial_; }
    void stopTracking();

  private:
    bool enabled_ = true;
    RefPtr<MenuItem> selectedItem_;
    const Touch* trackedTouch_ = nullptr;
    uint64_t touchSerial_ = 0;
};

class TouchPassingMenu : public Menu {
  public:
    TouchPassingMenu();
    static RefPtr<TouchPassingMenu> create(std::vector<RefPtr<MenuItem>> items = {});
    // Movement (points) beyond which a touch no longer counts as a tap. 0 = never.
    void setTapTolerance(float points) { tapTolerance_ = points; }
    float getTapTolerance() const { return tapTolerance_; }

    void touchMoved(Touch* touch) override;

  private:
    float tapTolerance_ = 10;
};

class PressAndHoldMenu : public Menu {
  public:
    PressAndHoldMenu();
    static RefPtr<PressAndHoldMenu> create(std::vector<RefPtr<MenuItem>> items = {});
    void setHoldDelay(float seconds) { holdDelay_ = seconds; }
    float getHoldDelay() const { return holdDelay_; }
    void setRepeatInterval(float seconds) { repeatInterval_ = seconds; }
    float getRepeatInterval() const { return repeatInterval_; }

    void update(float dt) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onEnter() override;
    void onExit() override;

  protected:
    void itemPressed(MenuItem* item) override;
    void itemReleased(MenuItem* item) override;

  private:
    float holdDelay_ = 0.4f;
    float repeatInterval_ = 0.15f;
    float held_ = 0;  // seconds the current item has been held
    float nextFire_ = 0;
    bool holding_ = false;
    uint64_t firedForTouch_ = 0;  // serial of the touch whose press already fired
};

}  // namespace engine
