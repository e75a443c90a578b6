/*
 * Keeps the coin-pack list and passes store traffic between the game and the host. Products must
 * be added first, because requests and index look-ups work on that list; requestProducts then asks
 * the host for item data, and iapItemDataRecieved writes a reported price into the matching entry.
 * requestPurchase only starts a purchase: the outcome arrives at iapResponseRecieved, which hands
 * it to the delegate. The static methods share the list and delegate of the one instance.
 */
#include "platform/IAPWrapperX.h"

#include "engine/Log.h"
#include "platform/HostCall.h"

namespace hm = host_methods;

IAPWrapperX* IAPWrapperX::sharedInstance() {
    static IAPWrapperX instance;
    return &instance;
}

void IAPWrapperX::setupIAP() {
    hostCallVoid(hm::iapSetup);
}

// Appends without looking for duplicates. If an id is added twice, look-ups by id find the first
// entry only.
void IAPWrapperX::addProduct(const std::string& productId, int kind, int reward) {
    auto& list = sharedInstance()->products_;
    IAPProduct p;
    p.productId = productId;
    p.kind = kind;
    p.reward = reward;
    list.push_back(std::move(p));
    engine::log("#DBG_IAP cpp %d products have been added (%s)", static_cast<int>(list.size()),
                productId.c_str());
}

void IAPWrapperX::requestProducts() {
    const auto& list = sharedInstance()->products_;
    engine::log("#DBG_IAP cpp requesting item data for products, %d in list", static_cast<int>(list.size()));
    // The host method takes exactly three ids, so nothing is sent for a shorter list, and entries
    // after the third are never asked about.
    if (list.size() < 3) return;
    hostCallVoid(hm::iapRequestItemData, {list[0].productId, list[1].productId, list[2].productId});
}

bool IAPWrapperX::requestPurchase(int index, int count) {
    engine::log("#DBG_IAP cpp requesting purchase of product index %d of %d", index, getProductCount());
    const IAPProduct* p = productAt(index);
    if (!p) return false;
    engine::log("#DBG_IAP cpp purchase product id is '%s'", p->productId.c_str());
    bool ok = hostCallBool(hm::iapRequestPurchase, {p->productId, int32_t{count}});
    engine::log("#DBG_IAP cpp request ok? %d", ok ? 1 : 0);
    return ok;
}

// Gives null for an index outside the list, which the getters turn into "na" or -1. The pointer
// goes into the vector, so adding or removing products can invalidate it; use it at once and don't
// store it.
const IAPProduct* IAPWrapperX::productAt(int index) {
    const auto& list = sharedInstance()->products_;
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<size_t>(index)];
}

int IAPWrapperX::getProductCount() {
    return static_cast<int>(sharedInstance()->products_.size());
}

std::string IAPWrapperX::getProductIdAtIndex(int index) {
    const IAPProduct* p = productAt(index);
    return p ? p->productId : "na";
}

std::string IAPWrapperX::getLocalTitleAtIndex(int index) {
    const IAPProduct* p = productAt(index);
    return p ? p->localTitle : "na";
}

// "na" means there is no such product, while "" means the product is listed but its price has not
// been reported yet.
std::string IAPWrapperX::getLocalPriceAtIndex(int index) {
    const IAPProduct* p = productAt(index);
    return p ? p->localPrice : "na";
}

int IAPWrapperX::getRewardAtIndex(int index) {
    const IAPProduct* p = productAt(index);
    return p ? p->reward : -1;
}

int IAPWrapperX::getIndexWithProductId(const std::string& productId) {
    const auto& list = sharedInstance()->products_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].productId == productId) return static_cast<int>(i);
    return -1;
}

std::string IAPWrapperX::getLocalPriceWithProductId(const std::string& productId) {
    return getIndexWithProductId(productId) < 0 ? "na"
                                                : getLocalPriceAtIndex(getIndexWithProductId(productId));
}

int IAPWrapperX::getRewardWithProductId(const std::string& productId) {
    int i = getIndexWithProductId(productId);
    return i < 0 ? -1 : getRewardAtIndex(i);
}

std::string IAPWrapperX::getCurrencyWithProductId(const std::string&) {
    return "GBP";
}

// Works from the text of the id alone, so the product need not be in the list; an id with none of
// these numbers gives 0.
float IAPWrapperX::getPriceWithProductId(const std::string& productId) {
    auto has = [&](const char* s) { return productId.find(s) != std::string::npos; };
    // The largest pack is tested first: its id also contains "5000".
    if (has("45000")) return 14.99f;
    // "25000" contains "5000" too, so this test must stay above the next one, or that pack would
    // report 2.99 instead of 7.99.
    if (has("25000")) return 7.99f;
    if (has("5000")) return 2.99f;
    if (has("1000")) return 0.79f;
    return 0.0f;
}

void IAPWrapperX::iapResponseRecieved(const std::string& productId, const std::string& notificationId,
                                      int state) {
    engine::log("#DBG_IAP cpp response received, productId: '%s', notificationId: '%s', state: %d",
                productId.c_str(), notificationId.c_str(), state);
    IAPWrapperXDelegate* d = sharedInstance()->delegate_;
    if (!d) {
        engine::logLine("#DBG_IAP cpp delegate is NULL, can't tell delegate anything");
        return;
    }
    d->iapGotResponse(productId.c_str(), notificationId.c_str(), state);
}

void IAPWrapperX::iapItemDataRecieved(const std::string& productId, const std::string& priceText) {
    engine::log("#DBG_IAP cpp item data received, productId: '%s', priceStr: '%s'", productId.c_str(),
                priceText.c_str());
    int i = getIndexWithProductId(productId);
    // An answer for an id that is not in the list is dropped.
    if (i < 0) return;
    engine::log("#DBG_IAP cpp matched product in list at index %d", i);
    sharedInstance()->products_[static_cast<size_t>(i)].localPrice = priceText;
}
