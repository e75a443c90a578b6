// The street's shortcuts for playthroughs and its state for dump-state: a shop's front scrolled
// into view, a ticket for a passer-by on demand, the running sale moved to a known shop, and the
// open shop window's and wardrobe's state. The script commands that use them live in
// test_support (StreetScriptCommands.cpp); the game itself never calls them.
#include <cmath>

#include "app/ScreenAccess.h"
#include "avatar/PhotoshootLayer.h"
#include "avatar/WardrobeLayer.h"
#include "data/Shop.h"
#include "engine/Director.h"
#include "engine/SceneInspector.h"
#include "shop/ShopWindowLayer.h"
#include "street/SaleNotifier.h"
#include "street/StreetLayer.h"
#include "street/StreetSegment.h"
#include "ui/SettingsLayer.h"

using namespace screen_access;

bool StreetLayer::scrollShopFrontIntoView(int shopIndex, engine::Vec2& centre) {
    if (!parallaxNode) return false;
    const float W = winSize().width;
    // A leapfrog may move the other half after a scroll: look again until the front settles.
    for (int attempt = 0; attempt < 4; ++attempt) {
        engine::Sprite* front = nullptr;
        for (auto& seg : segments)
            for (auto& f : seg->getShopFronts())
                if (f->getTag() == shopIndex) front = f.get();
        if (!front) return false;
        parallaxNode->updateChildPositions();
        engine::Rect box = engine::SceneInspector::worldBoundingBox(*front);
        centre = engine::Vec2(box.midX(), box.midY());
        if (std::fabs(centre.x - W / 2) < 0.25f * W) return true;
        scroll.centreOn(*parallaxNode, centre.x, W);
        updateBuildingPositions();
    }
    return false;
}

bool StreetLayer::scrollCashNoteIntoView(engine::Vec2& centre) {
    if (!parallaxNode) return false;
    const float W = winSize().width;
    for (int attempt = 0; attempt < 4; ++attempt) {
        engine::Sprite* note = nullptr;
        for (auto& seg : segments)
            if (seg->isCashAvailable() && seg->getCashNote()) note = seg->getCashNote();
        if (!note) return false;
        parallaxNode->updateChildPositions();
        engine::Rect box = engine::SceneInspector::worldBoundingBox(*note);
        centre = engine::Vec2(box.midX(), box.midY());
        if (std::fabs(centre.x - W / 2) < 0.25f * W) return true;
        scroll.centreOn(*parallaxNode, centre.x, W);
        updateBuildingPositions();
    }
    return false;
}

engine::Sprite* StreetLayer::giveTicketToWalkerInView() {
    engine::Size w = winSize();
    for (auto& seg : segments) {
        const auto& walkers = seg->getWalkers();
        for (size_t k = 0; k < walkers.size(); ++k) {
            engine::Rect box = engine::SceneInspector::worldBoundingBox(*walkers[k]);
            // Wholly in the window, with room above for the ticket.
            if (box.minX() < 0.1f * w.width || box.maxX() > 0.9f * w.width || box.maxY() > 0.8f * w.height)
                continue;
            return seg->addTicketForWalker(static_cast<int>(k));
        }
    }
    return nullptr;
}

bool StreetLayer::moveRunningSaleTo(Shop* shop) {
    return saleTimer.moveTo(shop, saleNotifier.get());
}

engine::ValueMap StreetLayer::describeShopWindowState() const {
    if (auto* window = dynamic_cast<ShopWindowLayer*>(shopLayer.get())) return window->describeShopState();
    return {};
}

engine::ValueMap StreetLayer::describeWardrobeState() const {
    if (auto* wardrobe = dynamic_cast<WardrobeLayer*>(wardrobeLayer.get()))
        return wardrobe->describeWardrobeState();
    return {};
}

engine::ValueMap StreetLayer::describePhotoshootState() const {
    if (auto* photo = dynamic_cast<PhotoshootLayer*>(photoshootLayer.get()))
        return photo->describePhotoshootState();
    return {};
}

engine::ValueMap StreetLayer::describeSettingsState() const {
    if (auto* settings = dynamic_cast<SettingsLayer*>(settingsLayer.get()))
        return settings->describeSettingsState();
    return {};
}
