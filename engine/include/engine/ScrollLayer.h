#pragma once
// A horizontally paged scroll layer: a row of pages, one resting in view at a time.
//
// Page i sits at x = i * (width - widthOffset), so a positive offset lets the neighbours peek in
// at the sides. The layer claims a touch that goes down inside its bounds (it sees touches just
// before menus, without swallowing them, so buttons on its pages still work):
//  - once the finger has moved horizontally by at least minimumTouchLengthToSlide from where it
//    went down, the pages follow the finger (from that point on) and the delegate hears
//    scrollLayerScrollingStarted; any button the touch was pressing lets go of it;
//  - when the finger lifts after sliding, a horizontal movement of at least
//    minimumTouchLengthToChangePage (from where it went down) moves to the neighbouring page in
//    that direction (never past the ends); less springs back to the current page;
//  - a touch that never slid is a tap: the buttons under it get it as usual.
// Both thresholds are inclusive: a movement exactly equal to a threshold passes it.
// moveToPage slides to a page and tells the delegate scrollLayerScrolledToPageNumber when it
// settles; selectPage jumps without telling anyone.
#include <vector>

#include "engine/Layer.h"

namespace engine {

class ScrollLayer;

class ScrollLayerDelegate {
  public:
    virtual ~ScrollLayerDelegate() = default;
    virtual void scrollLayerScrollingStarted(ScrollLayer* layer) { (void)layer; }
    virtual void scrollLayerScrolledToPageNumber(ScrollLayer* layer, int page) {
        (void)layer;
        (void)page;
    }
};

class ScrollLayer : public Layer {
  public:
    ScrollLayer();
    ~ScrollLayer() override;

    // Pages are laid out in order; the layer fills the window unless given a content size.
    static RefPtr<ScrollLayer> create(std::vector<RefPtr<Layer>> pages, float widthOffset = 0);
    bool initWithLayers(std::vector<RefPtr<Layer>> pages, float widthOffset);

    void setDelegate(ScrollLayerDelegate* delegate) { delegate_ = delegate; }  // not owned
    ScrollLayerDelegate* getDelegate() const { return delegate_; }

    void setMinimumTouchLengthToSlide(float points) { minSlide_ = points; }
    float getMinimumTouchLengthToSlide() const { return minSlide_; }
    void setMinimumTouchLengthToChangePage(float points) { minChangePage_ = points; }
    float getMinimumTouchLengthToChangePage() const { return minChangePage_; }
    // Seconds a moveToPage slide takes.
    void setPageMoveDuration(float seconds) { moveDuration_ = seconds; }

    int getCurrentScreen() const { return currentScreen_; }
    int getTotalScreens() const { return static_cast<int>(pages_.size()); }
    const std::vector<RefPtr<Layer>>& getPages() const { return pages_; }
    Layer* getPage(int i) const;
    float getWidthOffset() const { return widthOffset_; }
    float getPageStep() const { return getContentSize().width - widthOffset_; }

    void addPage(RefPtr<Layer> page);
    void removePage(Layer* page);

    // Slides to the page (clamped), then tells the delegate. Also used after a drag.
    void moveToPage(int page);
    // Jumps to the page (clamped) at once; no delegate call.
    void selectPage(int page);
    bool isSliding() const { return sliding_; }
    bool isMoving() const;

    void setContentSize(Size s) override;
    // Turning touches off also drops a drag in progress (the pages stay where they are).
    void setTouchEnabled(bool on) override;

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

  private:
    void layoutPages();
    float restingXFor(int page) const { return -page * getPageStep(); }
    bool touchInside(const Touch* touch) const;
    bool canTakeTouches() const;

    ScrollLayerDelegate* delegate_ = nullptr;
    RefPtr<Node> strip_;  // holds the pages; moves as the pages slide
    std::vector<RefPtr<Layer>> pages_;
    float widthOffset_ = 0;
    float minSlide_ = 10;
    float minChangePage_ = 40;
    float moveDuration_ = 0.3f;
    int currentScreen_ = 0;

    const Touch* touch_ = nullptr;
    bool sliding_ = false;
    float touchStartX_ = 0;  // where the finger went down
    float slideStartX_ = 0;  // where sliding began
    float stripStartX_ = 0;  // strip position when sliding began
};

}  // namespace engine
