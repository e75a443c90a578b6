/*
 * Menu entries that hold a callback and show their state through child nodes. The base item keeps
 * the callback and does the hit test; the sprite kind switches between up to three pictures, the
 * image kind builds those from names or frames, and the label kind grows while selected and
 * changes colour when disabled. A menu drives them through selected(), unselected() and
 * activate(). Content size follows the normal picture or the label, and with it the area that
 * takes touches.
 */
#include "engine/MenuItem.h"

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

// ---- MenuItem ----

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Cascading lets a colour or opacity set on the item reach its pictures or label.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}
MenuItem::~MenuItem() = default;

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    RefPtr<MenuItem> item(new MenuItem());
    if (!item->initWithCallback(std::move(callback))) return nullptr;
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    callback_ = std::move(callback);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the callback may remove the item (or its whole screen)
    Callback cb = callback_;      // and may replace the callback while it runs
    cb(this);
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
    // Testing in the item's own space takes its position, scale and rotation into account. The
    // item's box counts, not the outlines of its children.
    const Vec2 local = convertToNodeSpace(world);
    const Size s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(local);
}

// ---- MenuItemSprite ----

RefPtr<MenuItemSprite> MenuItemSprite::create(RefPtr<Node> normal, RefPtr<Node> selected,
                                              RefPtr<Node> disabled, Callback callback) {
    RefPtr<MenuItemSprite> item(new MenuItemSprite());
    if (!item->initWithNodes(std::move(normal), std::move(selected), std::move(disabled),
                             std::move(callback)))
        return nullptr;
    return item;
}

bool MenuItemSprite::initWithNodes(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled,
                                   Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(std::move(normal));
    setSelectedImage(std::move(selected));
    setDisabledImage(std::move(disabled));
    return true;
}

// slot refers to one of the three picture members, so the new node is in place before
// updateImagesVisibility() reads them. A null node empties the slot.
void MenuItemSprite::replaceImage(RefPtr<Node>& slot, RefPtr<Node> node, int z) {
    if (slot == node) return;
    if (slot) removeChild(slot.get(), true);
    slot = std::move(node);
    if (slot) {
        // Anchor and position at zero put the picture's lower left corner on the item's, so the
        // pictures share that corner whatever their sizes.
        slot->setAnchorPoint(Vec2());
        slot->setPosition(Vec2());
        addChild(slot, z);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(RefPtr<Node> node) {
    replaceImage(normal_, std::move(node), 0);
    // The normal picture alone sets the size, so a larger selected picture does not widen the
    // touch area. This also runs when the node is unchanged, so setting the same one again picks
    // up a new size.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}
void MenuItemSprite::setSelectedImage(RefPtr<Node> node) {
    replaceImage(selected_, std::move(node), 0);
}
void MenuItemSprite::setDisabledImage(RefPtr<Node> node) {
    replaceImage(disabled_, std::move(node), 0);
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal picture stands in for a missing one: a disabled item without a disabled picture
    // shows it even while selected.
    Node* shown = normal_.get();
    if (!isEnabled() && disabled_)
        shown = disabled_.get();
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_.get();
    for (Node* n : {normal_.get(), selected_.get(), disabled_.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImagesVisibility() reads the state it changes; the
    // two methods below follow the same order.
    MenuItem::selected();
    updateImagesVisibility();
}
void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}
void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemImage ----

RefPtr<Node> MenuItemImage::spriteForName(const std::string& name) {
    // An empty name means no picture is wanted, so nothing is logged.
    if (name.empty()) return nullptr;
    RefPtr<Sprite> sprite;
    // A name known as a sprite frame, and not as a packed file, becomes a frame sprite; anything
    // else is opened as a file.
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    // A packed file's sprite keeps the file's name for inspectors, as every packed picture does.
    if (!frames.packedFrameForFile(name) && frames.hasSpriteFrame(name))  // quiet: a file is usual
        sprite = Sprite::createWithSpriteFrame(RefPtr<SpriteFrame>(frames.spriteFrameByName(name)));
    else
        sprite = Sprite::create(name);
    if (!sprite) {
        logMissingResource("menu picture " + name);
        return nullptr;
    }
    return sprite;
}

RefPtr<MenuItemImage> MenuItemImage::create(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, Callback callback) {
    RefPtr<MenuItemImage> item(new MenuItemImage());
    if (!item->initWithNames(normal, selected, disabled, std::move(callback))) return nullptr;
    return item;
}

bool MenuItemImage::initWithNames(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, Callback callback) {
    // A picture that cannot be found is logged and its slot stays empty, but the item is still
    // made.
    return initWithNodes(spriteForName(normal), spriteForName(selected), spriteForName(disabled),
                         std::move(callback));
}

namespace {
// A replacement picture keeps the mirroring the old one was given.
RefPtr<Node> keepFlips(RefPtr<Node> fresh, Node* old) {
    // Either side may be null: with no old picture the new one keeps its own flips, and a null new
    // one passes through and empties the slot.
    if (fresh && old) {
        fresh->setFlipX(old->isFlipX());
        fresh->setFlipY(old->isFlipY());
    }
    return fresh;
}
RefPtr<Node> spriteForFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    return Sprite::createWithSpriteFrame(RefPtr<SpriteFrame>(frame));
}
}  // namespace

void MenuItemImage::setNormalImageName(const std::string& name) {
    // The old picture is read while still in its slot, before setNormalImage() removes it. The
    // setters below work the same way.
    setNormalImage(keepFlips(spriteForName(name), getNormalImage()));
}
void MenuItemImage::setSelectedImageName(const std::string& name) {
    setSelectedImage(keepFlips(spriteForName(name), getSelectedImage()));
}
void MenuItemImage::setDisabledImageName(const std::string& name) {
    setDisabledImage(keepFlips(spriteForName(name), getDisabledImage()));
}
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    setNormalImage(keepFlips(spriteForFrame(frame), getNormalImage()));
}
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(keepFlips(spriteForFrame(frame), getSelectedImage()));
}
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(keepFlips(spriteForFrame(frame), getDisabledImage()));
}

// ---- MenuItemLabel ----

RefPtr<MenuItemLabel> MenuItemLabel::create(RefPtr<Label> label, Callback callback) {
    RefPtr<MenuItemLabel> item(new MenuItemLabel());
    if (!item->initWithLabel(std::move(label), std::move(callback))) return nullptr;
    return item;
}

bool MenuItemLabel::initWithLabel(RefPtr<Label> label, Callback callback) {
    if (!initWithCallback(std::move(callback))) return false;
    setLabel(std::move(label));
    return true;
}

void MenuItemLabel::setLabel(RefPtr<Label> label) {
    // The parameter holds its own reference, so passing the label already in use does not destroy
    // it here.
    if (label_) removeChild(label_.get(), true);
    label_ = std::move(label);
    if (label_) {
        // Kept as the colour that enabling the item brings back.
        labelColor_ = label_->getColor();
        label_->setAnchorPoint(Vec2());
        label_->setPosition(Vec2());
        addChild(label_);
    }
    fitToLabel();
}

void MenuItemLabel::fitToLabel() {
    setContentSize(label_ ? label_->getContentSize() : Size());
}

void MenuItemLabel::setString(const std::string& text) {
    if (!label_) return;
    label_->setString(text);
    // New text usually changes the label's size, and the touch area has to follow it.
    fitToLabel();
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    // Recorded on the first call alone. Were it read again while selected, a scale of 1 would grow
    // to 1.1 and then 1.21, and the original would be lost.
    if (!isSelected()) restScale_ = getScale();
    MenuItem::selected();
    setScale(restScale_ * 1.1f);
}

void MenuItemLabel::unselected() {
    // Tested before the base call clears the flag. An item that is not selected keeps whatever
    // scale it has been given since.
    if (isSelected()) setScale(restScale_);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Without this return, disabling twice would save disabledColor_ as the label's own colour,
    // and enabling could not bring the real one back.
    if (enabled == isEnabled()) return;
    if (label_) {
        // Read again at this point, so a colour given to the label since setLabel() is the one
        // restored.
        if (!enabled) labelColor_ = label_->getColor();
        label_->setColor(enabled ? labelColor_ : disabledColor_);
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
