/*
 * Shows pages side by side and lets a horizontal drag move from one to the next. The pages are
 * children of one strip, and scrolling moves that strip while this layer stays still. A touch is
 * first only tracked; once it has travelled far enough it becomes a slide, and its end picks the
 * page that moveToPage animates to. touch_ and sliding_ hold that state and are cleared whenever
 * the touch ends, touches are turned off or the layer leaves the stage.
 */
#include "engine/ScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Menu.h"

namespace engine {

namespace {
// Marks the page move, so that it can be found and stopped apart from other actions on the strip.
constexpr int kPageMoveTag = 0x5c011;
}

ScrollLayer::ScrollLayer() = default;
ScrollLayer::~ScrollLayer() = default;

RefPtr<ScrollLayer> ScrollLayer::create(std::vector<RefPtr<Layer>> pages, float widthOffset) {
    RefPtr<ScrollLayer> layer(new ScrollLayer());
    if (!layer->initWithLayers(std::move(pages), widthOffset)) return nullptr;
    return layer;
}

bool ScrollLayer::initWithLayers(std::vector<RefPtr<Layer>> pages, float widthOffset) {
    if (!Layer::init()) return false;
    widthOffset_ = widthOffset;
    strip_ = make<Node>();
    addChild(strip_);
    for (auto& page : pages)
        if (page) {
            // Null entries are skipped, so page numbers count only the pages kept.
            pages_.push_back(page);
            strip_->addChild(page);
        }
    Layer::setContentSize(Director::getInstance().getWinSize());
    layoutPages();
    // Just before the menus, so a drag can take the touch away from a button it began on.
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuTouchPriority - 1);
    // The touch still reaches the buttons on a page; touchMoved takes it from them once a slide
    // begins.
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

Layer* ScrollLayer::getPage(int i) const {
    if (i < 0 || i >= getTotalScreens()) return nullptr;
    return pages_[static_cast<size_t>(i)].get();
}

void ScrollLayer::setContentSize(Size s) {
    Layer::setContentSize(s);
    // The strip does not exist until initWithLayers makes it, so a size set earlier reaches the
    // base class alone.
    if (strip_) {
        layoutPages();
        if (!isMoving()) strip_->setPositionX(restingXFor(currentScreen_));
    }
}

void ScrollLayer::layoutPages() {
    const float step = getPageStep();
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setPosition(Vec2(static_cast<float>(i) * step, 0));
}

void ScrollLayer::addPage(RefPtr<Layer> page) {
    if (!page) return;
    pages_.push_back(page);
    strip_->addChild(page);
    layoutPages();
}

void ScrollLayer::removePage(Layer* page) {
    auto it =
        std::find_if(pages_.begin(), pages_.end(), [&](const RefPtr<Layer>& p) { return p.get() == page; });
    if (it == pages_.end()) return;
    strip_->removeChild(page, true);
    pages_.erase(it);
    layoutPages();
    // The number may now lie past the end: on page 2 of three, removing one leaves min(2, 1) = 1.
    // With no pages left it becomes 0.
    selectPage(std::min(currentScreen_, std::max(0, getTotalScreens() - 1)));
}

bool ScrollLayer::isMoving() const {
    return strip_ && strip_->getActionByTag(kPageMoveTag) != nullptr;
}

void ScrollLayer::moveToPage(int page) {
    page = std::clamp(page, 0, std::max(0, getTotalScreens() - 1));
    // Changes before the animation runs, so currentScreen_ names the target, while the delegate
    // hears of it when the move has finished.
    currentScreen_ = page;
    strip_->stopActionByTag(kPageMoveTag);
    auto settle = CallFunc::create([this, page] {
        if (delegate_) delegate_->scrollLayerScrolledToPageNumber(this, page);
    });
    auto move = EaseSineOut::create(MoveTo::create(moveDuration_, Vec2(restingXFor(page), 0)));
    RefPtr<Action> seq = Sequence::create(move, settle);
    seq->setTag(kPageMoveTag);
    strip_->runAction(seq);
}

// Jumps without animation and without telling the delegate. The inner max keeps the clamp range
// valid when there are no pages.
void ScrollLayer::selectPage(int page) {
    page = std::clamp(page, 0, std::max(0, getTotalScreens() - 1));
    strip_->stopActionByTag(kPageMoveTag);
    strip_->setPosition(Vec2(restingXFor(page), 0));
    currentScreen_ = page;
}

void ScrollLayer::setTouchEnabled(bool on) {
    if (!on) {
        touch_ = nullptr;
        sliding_ = false;
    }
    Layer::setTouchEnabled(on);
}

bool ScrollLayer::canTakeTouches() const {
    if (!isVisible() || !isRunning()) return false;
    // A node can be visible itself while an ancestor is hidden, so the whole chain is checked.
    for (const Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

bool ScrollLayer::touchInside(const Touch* touch) const {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

bool ScrollLayer::touchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused while the first is tracked.
    if (touch_ || !canTakeTouches() || !touchInside(touch)) return false;
    touch_ = touch;
    sliding_ = false;
    touchStartX_ = touch->getLocation().x;
    return true;
}

void ScrollLayer::touchMoved(Touch* touch) {
    if (touch != touch_) return;
    const float x = touch->getLocation().x;
    if (!sliding_ && std::fabs(x - touchStartX_) >= minSlide_) {
        sliding_ = true;
        // The strip follows from here, not from the first contact, so it does not jump. With a
        // minimum of 30 and a start at 200, reaching 165 begins the slide, and 150 then shifts the
        // strip by -15.
        slideStartX_ = x;
        strip_->stopActionByTag(kPageMoveTag);
        // Read after the page move is stopped, so a strip caught halfway is dragged from where it
        // is.
        stripStartX_ = strip_->getPositionX();
        Menu::cancelTrackingInSubtree(strip_.get(), touch);
        if (delegate_) delegate_->scrollLayerScrollingStarted(this);
        if (touch != touch_) return;  // the delegate turned us off
    }
    if (sliding_) strip_->setPositionX(stripStartX_ + (x - slideStartX_));
}

void ScrollLayer::touchEnded(Touch* touch) {
    if (touch != touch_) return;
    touch_ = nullptr;
    if (!sliding_) return;
    sliding_ = false;
    // Measured from the first contact, unlike the strip's shift. With a minimum of 100, going from
    // 300 to 180 gives -120 and the next page; a shorter slide returns to the current one.
    const float moved = touch->getLocation().x - touchStartX_;
    int page = currentScreen_;
    if (moved <= -minChangePage_)
        page = std::min(page + 1, getTotalScreens() - 1);
    else if (moved >= minChangePage_)
        page = std::max(page - 1, 0);
    moveToPage(page);
}

void ScrollLayer::touchCancelled(Touch* touch) {
    if (touch != touch_) return;
    touch_ = nullptr;
    if (sliding_) {
        sliding_ = false;
        moveToPage(currentScreen_);
    }
}

void ScrollLayer::onExit() {
    // A touch still remembered here would make touchBegan refuse every new one after the layer
    // returns.
    touch_ = nullptr;
    sliding_ = false;
    Layer::onExit();
}

}  // namespace engine
