/*
 * Turns touches into item selection and activation, and lays items out in lines or grids around
 * the menu's origin. A menu follows one touch at a time: touchBegan() claims it, touchMoved()
 * moves the selection with the finger, and touchEnded() clears the selection before the item is
 * released. Subclasses change the behaviour through itemPressed() and itemReleased(), one firing
 * on the press and repeating while held. Item callbacks may remove the menu, so code that goes on
 * after one holds a reference to it.
 */
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"

namespace engine {

namespace {
// Gives borrowed pointers in child order and skips children that are not menu items.
std::vector<MenuItem*> itemsOf(const Node& menu) {
    std::vector<MenuItem*> items;
    for (const RefPtr<Node>& child : menu.getChildren())
        if (auto* item = dynamic_cast<MenuItem*>(child.get())) items.push_back(item);
    return items;
}
Size scaledSize(const Node* n) {
    const Size s = n->getContentSize();
    return {s.width * n->getScaleX(), s.height * n->getScaleY()};
}
}  // namespace

// ---- Menu ----

Menu::Menu() = default;
Menu::~Menu() = default;

RefPtr<Menu> Menu::create(std::vector<RefPtr<MenuItem>> items) {
    RefPtr<Menu> menu(new Menu());
    if (!menu->initWithItems(std::move(items))) return nullptr;
    return menu;
}

bool Menu::initWithItems(std::vector<RefPtr<MenuItem>> items) {
    if (!Layer::init()) return false;
    const Size win = Director::getInstance().getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    // The position is the window's centre, so in a 480x320 window items placed around (0, 0)
    // gather around (240, 160).
    setPosition(Vec2(win.width / 2, win.height / 2));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuTouchPriority);
    setSwallowsTouches(true);
    for (auto& item : items)
        if (item) addChild(item);
    setTouchEnabled(true);
    return true;
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Drops a press in progress, so letting go afterwards activates nothing.
    if (!enabled) stopTracking();
}

bool Menu::canTakeTouches() const {
    if (!enabled_ || !isVisible() || !isRunning()) return false;
    // A hidden ancestor, or a disabled menu or item above this one, blocks touches here too; this
    // matters for menus nested in items.
    for (const Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
        if (auto* m = dynamic_cast<const Menu*>(p); m && !m->isEnabled()) return false;
        if (auto* mi = dynamic_cast<const MenuItem*>(p); mi && !mi->isEnabled()) return false;
    }
    return true;
}

MenuItem* Menu::itemForWorldPoint(Vec2 world) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // front-most first
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (selectedItem_.get() == item) return;
    if (selectedItem_) selectedItem_->unselected();
    // Set before the calls below, because itemPressed() may run a callback that looks at the
    // selection or cancels it.
    selectedItem_ = item;
    if (item) {
        item->selected();
        itemPressed(item);
    }
}

void Menu::stopTracking() {
    trackedTouch_ = nullptr;
    if (selectedItem_) {
        // The local reference keeps the item alive, and the member is cleared before unselected()
        // runs, so a nested stopTracking() finds nothing left to do.
        RefPtr<MenuItem> item = selectedItem_;
        selectedItem_ = nullptr;
        item->unselected();
    }
}

void Menu::cancelTracking() {
    stopTracking();
}

void Menu::cancelTrackingInSubtree(Node* root, const Touch* touch) {
    if (!root) return;
    if (auto* m = dynamic_cast<Menu*>(root); m && m->trackedTouch_ == touch) m->cancelTracking();
    for (const RefPtr<Node>& child : root->getChildren()) cancelTrackingInSubtree(child.get(), touch);
}

bool Menu::touchBegan(Touch* touch) {
    // While one finger is followed, a second one is refused.
    if (trackedTouch_ || !canTakeTouches()) return false;
    MenuItem* item = itemForWorldPoint(touch->getLocation());
    if (!item) return false;
    trackedTouch_ = touch;
    // Must grow before select(), because itemPressed() may compare the serial to tell a new press
    // from a finger sliding back.
    ++touchSerial_;
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (touch != trackedTouch_) return;
    // Off the items this selects null, which removes the highlight but keeps the touch, so sliding
    // back on selects again.
    select(itemForWorldPoint(touch->getLocation()));
}

void Menu::touchEnded(Touch* touch) {
    if (touch != trackedTouch_) return;
    RefPtr<Menu> keep(this);
    // Taken before stopTracking() clears the selection. The item is unselected first and activated
    // last, and whether it and the menu are enabled is checked after unselected() has run.
    RefPtr<MenuItem> item = selectedItem_;
    stopTracking();
    if (item && item->isEnabled() && enabled_) itemReleased(item.get());
}

void Menu::touchCancelled(Touch* touch) {
    if (touch == trackedTouch_) stopTracking();
}

void Menu::itemReleased(MenuItem* item) {
    item->activate();
}

void Menu::onExit() {
    stopTracking();
    Layer::onExit();
}

// ---- layouts ----

void Menu::alignItemsVertically(float padding) {
    auto items = itemsOf(*this);
    // Starting at -padding cancels the one padding too many that the loop adds. Two items 40 high
    // with padding 10 give 90, so y starts at 45 and the centres fall at 25 and -25.
    float height = -padding;
    for (MenuItem* item : items) height += scaledSize(item).height + padding;
    float y = height / 2;
    for (MenuItem* item : items) {
        const float h = scaledSize(item).height;
        item->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    auto items = itemsOf(*this);
    float width = -padding;
    for (MenuItem* item : items) width += scaledSize(item).width + padding;
    // Works from the left edge. Widths 60 and 100 with padding 10 total 170, so x starts at -85
    // and the centres are -55 and 35.
    float x = -width / 2;
    for (MenuItem* item : items) {
        const float w = scaledSize(item).width;
        item->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

namespace {
// Splits items into groups of the given counts; surplus items go into a last group.
std::vector<std::vector<MenuItem*>> groupItems(const std::vector<MenuItem*>& items,
                                               const std::vector<int>& counts) {
    // Five items with counts {2, 1} give groups of 2, 1 and 2. A count of zero or less yields an
    // empty group, which is dropped.
    std::vector<std::vector<MenuItem*>> groups;
    size_t next = 0;
    for (int c : counts) {
        if (next >= items.size()) break;
        std::vector<MenuItem*> g;
        for (int i = 0; i < c && next < items.size(); ++i) g.push_back(items[next++]);
        if (!g.empty()) groups.push_back(std::move(g));
    }
    if (next < items.size()) groups.emplace_back(items.begin() + static_cast<long>(next), items.end());
    return groups;
}
}  // namespace

void Menu::alignItemsInColumns(const std::vector<int>& itemsPerRow, float padding) {
    auto rows = groupItems(itemsOf(*this), itemsPerRow);
    std::vector<float> heights;
    float total = -padding;
    for (auto& row : rows) {
        float h = 0;
        // The tallest item sets the height of its row. Rows 30 and 50 high with padding 10 total
        // 90, so their centres lie at 30 and -20.
        for (MenuItem* item : row) h = std::max(h, scaledSize(item).height);
        heights.push_back(h);
        total += h + padding;
    }
    float top = total / 2;
    for (size_t r = 0; r < rows.size(); ++r) {
        const float cy = top - heights[r] / 2;
        float width = -padding;
        for (MenuItem* item : rows[r]) width += scaledSize(item).width + padding;
        float x = -width / 2;
        for (MenuItem* item : rows[r]) {
            const float w = scaledSize(item).width;
            item->setPosition(Vec2(x + w / 2, cy));
            x += w + padding;
        }
        top -= heights[r] + padding;
    }
}

void Menu::alignItemsInRows(const std::vector<int>& itemsPerColumn, float padding) {
    auto columns = groupItems(itemsOf(*this), itemsPerColumn);
    std::vector<float> widths;
    float total = -padding;
    for (auto& col : columns) {
        float w = 0;
        // The same scheme turned on its side: the widest item sets the column's width, and each
        // column is centred vertically on its own.
        for (MenuItem* item : col) w = std::max(w, scaledSize(item).width);
        widths.push_back(w);
        total += w + padding;
    }
    float left = -total / 2;
    for (size_t c = 0; c < columns.size(); ++c) {
        const float cx = left + widths[c] / 2;
        float height = -padding;
        for (MenuItem* item : columns[c]) height += scaledSize(item).height + padding;
        float y = height / 2;
        for (MenuItem* item : columns[c]) {
            const float h = scaledSize(item).height;
            item->setPosition(Vec2(cx, y - h / 2));
            y -= h + padding;
        }
        left += widths[c] + padding;
    }
}

// ---- TouchPassingMenu ----

TouchPassingMenu::TouchPassingMenu() = default;

RefPtr<TouchPassingMenu> TouchPassingMenu::create(std::vector<RefPtr<MenuItem>> items) {
    RefPtr<TouchPassingMenu> menu(new TouchPassingMenu());
    if (!menu->initWithItems(std::move(items))) return nullptr;
    // Has to follow initWithItems(), which turns swallowing on.
    menu->setSwallowsTouches(false);
    return menu;
}

void TouchPassingMenu::touchMoved(Touch* touch) {
    if (touch != trackedTouch()) return;
    // Measured from where the touch began. Once past the tolerance the touch is no longer tracked,
    // so returning to the item does not bring the tap back; a tolerance of 0 switches the test
    // off.
    if (tapTolerance_ > 0 && touch->getLocation().distance(touch->getStartLocation()) > tapTolerance_) {
        stopTracking();  // a swipe, not a tap: the layers behind deal with it
        return;
    }
    Menu::touchMoved(touch);
}

// ---- PressAndHoldMenu ----

PressAndHoldMenu::PressAndHoldMenu() = default;

RefPtr<PressAndHoldMenu> PressAndHoldMenu::create(std::vector<RefPtr<MenuItem>> items) {
    RefPtr<PressAndHoldMenu> menu(new PressAndHoldMenu());
    if (!menu->initWithItems(std::move(items))) return nullptr;
    return menu;
}

void PressAndHoldMenu::onEnter() {
    Menu::onEnter();
    scheduleUpdate();
}

void PressAndHoldMenu::onExit() {
    unscheduleUpdate();
    holding_ = false;
    Menu::onExit();
}

void PressAndHoldMenu::itemPressed(MenuItem* item) {
    // Fires at once on the press itself; sliding back onto an item resumes the repeat after
    // the hold delay without an extra shot.
    const bool press = firedForTouch_ != touchSerial();
    firedForTouch_ = touchSerial();
    holding_ = true;
    held_ = 0;
    // The hold state is set before activate(), so that what the callback does, such as leaving the
    // scene and clearing holding_ in onExit(), is not overwritten.
    nextFire_ = holdDelay_;
    if (press) {
        RefPtr<Menu> keep(this);
        item->activate();
    }
}

void PressAndHoldMenu::itemReleased(MenuItem* item) {
    (void)item;
}  // it fired when pressed

void PressAndHoldMenu::touchEnded(Touch* touch) {
    // Compared before the base call, which clears the tracked touch.
    if (touch == trackedTouch()) holding_ = false;
    Menu::touchEnded(touch);
}

void PressAndHoldMenu::touchCancelled(Touch* touch) {
    if (touch == trackedTouch()) holding_ = false;
    Menu::touchCancelled(touch);
}

void PressAndHoldMenu::update(float dt) {
    if (!holding_ || !isTrackingTouch()) return;
    RefPtr<MenuItem> item(getSelectedItem());
    if (!item) return;  // finger off the item: no repeats until it comes back
    held_ += dt;
    RefPtr<Menu> keep(this);
    constexpr float kEpsilon = 1e-4f;
    // The floor of 0.01 seconds keeps a zero or negative interval from stalling the schedule.
    const float step = std::max(repeatInterval_, 0.01f);
    int shots = 0;
    // A long frame catches up on missed shots. With a delay of 0.5, an interval of 0.1 and 0.7
    // seconds held, shots due at 0.5, 0.6 and 0.7 all fire; the epsilon absorbs rounding in the
    // sums. At most 100 fire per update.
    while (held_ >= nextFire_ - kEpsilon && shots < 100) {
        nextFire_ += step;
        ++shots;
        // Tested before each shot, since the previous callback may have disabled the item or
        // hidden the menu.
        if (!item->isEnabled() || !canTakeTouches()) break;
        item->activate();
        if (getSelectedItem() != item.get()) break;  // the callback changed the menu
    }
}

}  // namespace engine
