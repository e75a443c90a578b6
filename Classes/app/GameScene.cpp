/*
 * Holds the one street layer and carries a store purchase from request to reward.
 * schedulePurchaseRequest waits a second and asks the store; the application later stores the
 * answer and calls scheduleResponseContinuation, which waits another second before
 * actOnStoreAnswer pays and reports it. The street is looked up again at each step, because it may
 * have been replaced or removed during the wait.
 */
#include "app/GameScene.h"

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/DataManager.h"
#include "engine/Log.h"
#include "platform/BuildSettings.h"
#include "platform/GoogleAnalyticsWrapperX.h"
#include "platform/IAPWrapperX.h"

using namespace screen_access;

GameScene::~GameScene() {
    clearScene();
}

bool GameScene::init() {
    if (!engine::Scene::init()) return false;
    currentLayer = nullptr;
    return true;
}

void GameScene::clearScene() {
    if (!currentLayer) return;
    // The layer must leave the keyboard delegates while it is still alive, so currentLayer is let
    // go last.
    removeScreenAsKeyboardDelegate(currentLayer.get());
    removeChild(currentLayer.get(), true);
    currentLayer = nullptr;
}

void GameScene::setupForCity(int cityIndex) {
    // The old street goes before the new one is made, so two never exist in this scene. If none
    // can be made, currentLayer stays null and street() answers null.
    clearScene();
    const auto& make = screenMakers().street;
    currentLayer = make ? make(cityIndex) : nullptr;
    if (!currentLayer) {
        engine::log("#DBG_APPDEL: no StreetLayer to show for city %d", cityIndex);
        return;
    }
    addScreenAsKeyboardDelegate(currentLayer.get());
    addChild(currentLayer);
}

StreetRoutes* GameScene::street() const {
    return dynamic_cast<StreetRoutes*>(currentLayer.get());
}

std::string GameScene::topScreenName() const {
    if (StreetRoutes* s = street()) return s->topScreenName();
    return currentLayer ? "StreetLayer" : "";
}

void GameScene::schedulePurchaseRequest(int productIndex) {
    purchaseProductIndex = productIndex;
    // The key is fixed and the product is read only when the timer fires, so the index set last
    // within the second is the one requested.
    scheduleOnce([this](float) { makePurchaseRequest(); }, 1.0f, "makePurchaseRequest");
}

void GameScene::makePurchaseRequest() {
    // An accepted request ends here; its outcome arrives later through the application's
    // iapGotResponse. Only a refusal is shown at once.
    if (IAPWrapperX::requestPurchase(purchaseProductIndex, 1)) return;
    if (StreetRoutes* s = street()) s->showPurchaseRequestRefused();
}

void GameScene::scheduleResponseContinuation() {
    GameApp* a = app();
    if (!a) return;
    // Each answer carries its own product and state, under a timer key of its own: a second
    // answer within the second must not replace the first (its coins would be lost).
    StoreAnswer answer{a->pendingProductId, a->pendingPurchaseState};
    // The counter rises before use, so the first two answers get keys ending in #1 and #2 and run
    // separately. The lambda holds its own copy of the answer.
    std::string key = "iapGotResponseContinue#" + std::to_string(++storeAnswerCount_);
    scheduleOnce([this, answer](float) { actOnStoreAnswer(answer); }, 1.0f, key);
}

void GameScene::iapGotResponseContinue() {
    if (GameApp* a = app()) actOnStoreAnswer({a->pendingProductId, a->pendingPurchaseState});
}

void GameScene::actOnStoreAnswer(const StoreAnswer& answer) {
    if (!app()) return;
    StreetRoutes* s = street();
    if (s) s->rebuildForPurchaseAnswer();
    int state = answer.state;
    int reward = 0;
    // Only state 0 pays. With a reward of 500, state 0 adds 500 and shows (0, 500); state 2 adds
    // nothing and shows (2, 0).
    if (state == 0) {
        const std::string& productId = answer.productId;
        reward = IAPWrapperX::getRewardWithProductId(productId);
        engine::log("#DBG_IAP product reward is: %d", reward);
        DataManager* dm = data();
        // Payment does not depend on a street being there; only the messages to the player do.
        if (reward > 0 && dm) dm->giveUserMoney(reward);
        float price = IAPWrapperX::getPriceWithProductId(productId);
        std::string currency = IAPWrapperX::getCurrencyWithProductId(productId);
        engine::log("#DBG_IAP product price: %f, currency: '%s'", static_cast<double>(price),
                    currency.c_str());
        GoogleAnalyticsWrapperX::trackAdjustPurchaseEvent(buildSettings().adjustPurchaseEventToken, price,
                                                          currency, false);
    }
    if (s) s->showPurchaseAnswer(state, reward);
}
