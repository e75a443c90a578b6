#pragma once
// Buttons. A menu item is a node that a Menu hit-tests by its content rectangle; it is selected
// while a finger is on it and activated (its callback runs) when the finger lifts on it.
// Items tint and fade with their menu (colour and opacity cascade to their pictures).
#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {

class Label;
class SpriteFrame;

class MenuItem : public Node {
  public:
    using Callback = std::function<void(MenuItem*)>;

    MenuItem();
    ~MenuItem() override;
    static RefPtr<MenuItem> create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs the callback when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The content rectangle in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }
    // Whether a point in world space falls on the item's content.
    bool containsWorldPoint(Vec2 world) const;

  private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// A button drawn by up to three nodes (normally sprites): normal, selected, disabled. A missing
// selected or disabled picture shows the normal one. The content size is the normal picture's.
class MenuItemSprite : public MenuItem {
  public:
    static RefPtr<MenuItemSprite> create(RefPtr<Node> normal, RefPtr<Node> selected = nullptr,
                                         RefPtr<Node> disabled = nullptr, Callback callback = nullptr);
    bool initWithNodes(RefPtr<Node> normal, RefPtr<Node> selected, RefPtr<Node> disabled, Callback callback);

    void setNormalImage(RefPtr<Node> node);
    void setSelectedImage(RefPtr<Node> node);
    void setDisabledImage(RefPtr<Node> node);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    void replaceImage(RefPtr<Node>& slot, RefPtr<Node> node, int z);
    void updateImagesVisibility();

    RefPtr<Node> normal_, selected_, disabled_;
};

// A button from picture names: each is a sprite-frame name when the frame cache has it, else a
// picture file. An empty name means "none". A picture that cannot be loaded is logged and left
// out; without a normal picture the item is an empty (zero-size) button.
class MenuItemImage : public MenuItemSprite {
  public:
    static RefPtr<MenuItemImage> create(const std::string& normal, const std::string& selected = "",
                                        const std::string& disabled = "", Callback callback = nullptr);
    bool initWithNames(const std::string& normal, const std::string& selected, const std::string& disabled,
                       Callback callback);

    // Swap pictures later by name (the wardrobe's category icons, the skin-tone button).
    void setNormalImageName(const std::string& name);
    void setSelectedImageName(const std::string& name);
    void setDisabledImageName(const std::string& name);
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);

    // The sprite for a picture name as MenuItemImage looks it up (null when neither exists).
    static RefPtr<Node> spriteForName(const std::string& name);
};

// A button that is a label: it grows a little while selected and greys out when disabled.
class MenuItemLabel : public MenuItem {
  public:
    static RefPtr<MenuItemLabel> create(RefPtr<Label> label, Callback callback = nullptr);
    bool initWithLabel(RefPtr<Label> label, Callback callback);

    Label* getLabel() const { return label_.get(); }
    void setLabel(RefPtr<Label> label);
    void setString(const std::string& text);
    void setDisabledColor(Color3B c) { disabledColor_ = c; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  private:
    void fitToLabel();
    RefPtr<Label> label_;
    Color3B labelColor_ = Color3B::white();
    Color3B disabledColor_{126, 126, 126};
    float restScale_ = 1;
};

}  // namespace engine
