// The shop window's report for dump-state: what a player sees, so playthroughs can check the
// shelf, the prices, the voucher offer and the popups without reading pixels.
#include "app/MessagePopup.h"
#include "data/Item.h"
#include "data/Shop.h"
#include "shop/ExclusiveLayer.h"
#include "shop/ShopWindowLayer.h"

namespace {

std::string labelText(const std::vector<engine::RefPtr<engine::Label>>& labels, size_t i) {
    return i < labels.size() && labels[i] ? labels[i]->getString() : std::string();
}

}  // namespace

engine::ValueMap ShopWindowLayer::describeShopState() const {
    engine::ValueMap m;
    m["shopName"] = shop ? engine::Value(shop->name) : engine::Value();
    m["shopType"] = shop ? shop->shoptype : -1;
    m["isSaleShop"] = isSaleShop;
    m["controlsOn"] = controlsOn;
    engine::Label* moneyLabel = moneyDisplay ? moneyDisplay->label() : nullptr;
    m["money"] = moneyLabel ? moneyLabel->getString() : std::string();
    m["lowMoneyPulseRunning"] = moneyDisplay && moneyDisplay->isPulsing();
    m["page"] = shopPages ? shopPages->getCurrentScreen() : -1;
    m["pages"] = shopPages ? shopPages->getTotalScreens() : 0;

    engine::ValueArray shelf;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item* item = items[i].get();
        engine::ValueMap entry;
        entry["name"] = item->name;
        entry["buyCost"] = item->buyCost;
        // The style the next purchase of this item buys (the one on the shelf).
        entry["shownStyle"] = item->boughtStyle;
        entry["priceShown"] = labelText(priceLabels, i);
        if (isSaleShop) entry["salePriceShown"] = labelText(salePriceLabels, i);
        entry["isExclusive"] = item->isExclusive;
        entry["exclusiveLocked"] = item->exclusiveLocked;
        shelf.push_back(std::move(entry));
    }
    m["items"] = std::move(shelf);
    // Every price label in page order, one line: "Free,Free,..." under the voucher's free item.
    std::string prices;
    for (size_t i = 0; i < priceLabels.size(); ++i) prices += (i ? "," : "") + labelText(priceLabels, i);
    m["pricesShown"] = prices;
    m["padlockShown"] = padlockMenu && padlockMenu->isVisible();
    m["exclusiveBadgeShown"] = exclusiveBadge && exclusiveBadge->isVisible();
    m["exclusivePanelShown"] = exclusiveLayer != nullptr;

    m["bogofOffered"] = bogofOffered;
    m["bogofActive"] = bogofActive;
    // The banner rests above the bottom edge while the offer runs and below it otherwise.
    m["bogofBannerY"] = bogofBanner ? static_cast<double>(bogofBanner->getPositionY()) : 0.0;
    m["challengeCompletedHere"] = challengeCompletedHere;

    // Work shifts: the refusal's two popups in any shop, and the workplace's counter.
    m["workingNoticeShown"] = workingNoticeShown;
    m["stopWorkingConfirmShown"] = stopWorkingConfirmShown;
    if (jobPanel) {
        m["workingHere"] = workingHere;
        m["jobQuestion"] = jobQuestionLabel ? jobQuestionLabel->getString() : std::string();
        m["jobWage"] = jobWageLabel ? jobWageLabel->getString() : std::string();
        m["jobShift"] = jobShiftLabel ? jobShiftLabel->getString() : std::string();
        m["workButton"] = workButtonLabel ? workButtonLabel->getString() : std::string();
    }

    if (specialShop) specialShop->describeState(m);

    MessagePopup* shown = getPopup();
    m["popup"] = shown ? engine::Value(MessagePopup::kindName(shown->kind())) : engine::Value();
    m["popupTitle"] = shown ? shown->titleText() : std::string();
    return m;
}
