#pragma once
// The panel over the shop that explains an exclusive item's lock: the collection it waits for,
// each member with a green tick when owned (in the owned style) or a cross when still needed
// (in a random style), and one button that closes it through GameApp::userLeftExclusive().
// Built by setupWithItem right after init; it never uses the loading curtain.
#include "app/TrendoraLayer.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class Item;
class Shop;

class ExclusiveLayer : public TrendoraLayer {
  public:
    static constexpr int kContinueTag = 9101;

    ExclusiveLayer() = default;
    ~ExclusiveLayer() override = default;

    // Nothing: the panel is built by setupWithItem.
    void doLoadingLayer() override {}
    void setupWithItem(Item* item, Shop* shop);
    void closeButtonPressed();

    engine::Sprite* getBackPicture() const { return back_.get(); }

  private:
    engine::RefPtr<engine::Sprite> back_;
};
