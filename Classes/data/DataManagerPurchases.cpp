// Purchases: every shop kind's purchase settled in one transaction.
#include <algorithm>
#include <climits>

#include "data/DataManager.h"
#include "data/DataManagerChange.h"
#include "data/SettingsManager.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace {

// Turns a purchase request into one saved change to the player's belongings and money, or into a
// refusal with its reason. The buy methods look up items in the current shop, work out price and
// voucher, and hand a list of planned pieces to settlePurchase. That method checks money and
// ownership, then records items, money, voucher and challenges under one Change. Apart from a
// failed commit, refusals come before the Change opens. Purchases are linked through
// freeItemShop_: spending a voucher marks the shop, and a later shelf purchase there takes the
// free item.
PurchaseOutcome refused(BuyResult result) {
    PurchaseOutcome outcome;
    outcome.result = result;
    return outcome;
}

}  // namespace

// There is no default case, so a compiler can warn when a new result is left out; a value outside
// the enum ends at "?".
const char* buyResultName(BuyResult result) {
    switch (result) {
        case BuyResult::Ok:
            return "Ok";
        case BuyResult::NotEnoughMoney:
            return "NotEnoughMoney";
        case BuyResult::AlreadyOwned:
            return "AlreadyOwned";
        case BuyResult::Working:
            return "Working";
        case BuyResult::Locked:
            return "Locked";
        case BuyResult::NoSuchItem:
            return "NoSuchItem";
        case BuyResult::SaveFailed:
            return "SaveFailed";
    }
    return "?";
}

// Locked, Working and SaveFailed share kBuyNoSuchItem with NoSuchItem, so a caller holding only
// the integer cannot tell them apart.
int PurchaseOutcome::legacyCode() const {
    switch (result) {
        case BuyResult::Ok:
            return DataManager::kBuyOk;
        case BuyResult::NotEnoughMoney:
            return DataManager::kBuyNotEnoughMoney;
        case BuyResult::AlreadyOwned:
            return DataManager::kBuyAlreadyOwned;
        default:
            return DataManager::kBuyNoSuchItem;
    }
}

// Halving is integer division, so an odd price rounds down: 25 becomes 12 in a sale.
int32_t DataManager::shelfPrice(const Item* item, bool inSale) {
    if (!item) return 0;
    return inSale ? item->buyCost / 2 : item->buyCost;
}

// The pointer is borrowed from the shop's list and must not outlive the item there.
const Item* DataManager::currentShopItem(int32_t index) const {
    const auto& items = getItemsForCurrentShop();
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        engine::log("#DATA_MAN_DB: no item at index %d in the current shop", index);
        return nullptr;
    }
    return items[static_cast<size_t>(index)].get();
}

bool DataManager::voucherOfferedInCurrentShop(bool inSale) const {
    const Shop* shop = currentShop_.get();
    if (!shop || inSale || shop->shoptype != kShopRegular) return false;
    return freeItemOwedInCurrentShop() || ownVoucherForShop(shop);
}

// An empty freeItemShop_ means nothing is owed; testing for it keeps a shop with an empty name
// from matching.
bool DataManager::freeItemOwedInCurrentShop() const {
    return currentShop_ && !freeItemShop_.empty() && freeItemShop_ == currentShop_->name;
}

// Only the shop's exclusive item can be locked, and it opens once each member of its collection is
// owned in some style. With three members and two owned, the third lookup answers below 0 and the
// item stays locked.
bool DataManager::isItemLocked(const Item* item, const Shop* shop) const {
    if (!item || !shop) return false;
    // One exclusive item per shop: the first with a collection.
    const Item* exclusive = nullptr;
    for (const auto& candidate : shop->shopItems) {
        if (!candidate->collectionItems.empty()) {
            exclusive = candidate.get();
            break;
        }
    }
    if (exclusive != item) return false;
    // Once owned in some style, the exclusive item stays open whatever the state of its
    // collection, so its other styles can be bought.
    if (doesUserOwnItemInAnyStyle(item->name) >= 0) return false;
    for (const auto& member : item->collectionItems)
        if (doesUserOwnItemInAnyStyle(member->name) < 0) return true;
    return false;
}

PurchaseOutcome DataManager::buyShelfItem(int32_t itemIndex, int32_t style, bool inSale) {
    const Item* item = currentShopItem(itemIndex);
    if (!thePlayer_ || !item) return {};
    if (isItemLocked(item, currentShop_.get())) return refused(BuyResult::Locked);
    if (isPlayerWorkingNow() >= 1) return refused(BuyResult::Working);
    VoucherUse voucher = VoucherUse::None;
    int32_t price = shelfPrice(item, inSale);
    // A voucher works over two purchases: the first pays full price and spends it, the next in the
    // same shop costs 0. Buying a 40 item and then a 60 one costs 40 in all. The owed item is
    // tested first, so no further voucher is spent while one is due here.
    if (voucherOfferedInCurrentShop(inSale)) {
        if (freeItemOwedInCurrentShop()) {
            voucher = VoucherUse::FreeItem;
            price = 0;
        } else {
            voucher = VoucherUse::Spend;
        }
    }
    return settlePurchase({{item, style, price, -1}}, voucher, inSale, true);
}

PurchaseOutcome DataManager::buyWheelPrize(int32_t itemIndex, int32_t style) {
    const Item* item = currentShopItem(itemIndex);
    if (!thePlayer_ || !item) return {};
    if (isPlayerWorkingNow() >= 1) return refused(BuyResult::Working);
    return settlePurchase({{item, style, item->buyCost, -1}}, VoucherUse::None, false, false);
}

PurchaseOutcome DataManager::buyTShirt(int32_t cutIndex, int32_t designIndex, int32_t colour) {
    const Item* item = currentShopItem(cutIndex);
    if (!thePlayer_ || !item) return {};
    if (isPlayerWorkingNow() >= 1) return refused(BuyResult::Working);
    // The design fills the style slot, so two designs on one cut count as different belongings.
    // The price is kTShirtPrice, whatever the cut's buyCost.
    return settlePurchase({{item, designIndex, kTShirtPrice, colour}}, VoucherUse::None, false, false);
}

// Pieces already owned in that style, and indexes outside the shop, add nothing: costs of 30 and
// 50 with the second owned give 30.
int32_t DataManager::outfitPrice(const std::vector<OutfitPiece>& pieces) const {
    int64_t total = 0;
    for (const OutfitPiece& piece : pieces) {
        const auto& items = getItemsForCurrentShop();
        if (piece.itemIndex < 0 || static_cast<size_t>(piece.itemIndex) >= items.size()) continue;
        const Item* item = items[static_cast<size_t>(piece.itemIndex)].get();
        if (!doesUserOwnItemWithStyle(item->name, piece.style)) total += std::max(item->buyCost, 0);
    }
    // Summing in 64 bits keeps large costs from wrapping; two pieces at 2000000000 are capped at
    // INT32_MAX.
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

PurchaseOutcome DataManager::buyOutfit(const std::vector<OutfitPiece>& pieces) {
    if (!thePlayer_ || !currentShop_) return {};
    if (isPlayerWorkingNow() >= 1) return refused(BuyResult::Working);
    std::vector<PlannedPiece> planned;
    for (const OutfitPiece& piece : pieces) {
        const Item* item = currentShopItem(piece.itemIndex);
        // One unknown piece refuses the whole outfit, before anything is bought.
        if (!item) return {};
        if (doesUserOwnItemWithStyle(item->name, piece.style)) continue;
        // Nothing is recorded while planning, so the ownership test above cannot see a repeat
        // within the same outfit; without this check it would be inserted twice.
        bool twice = std::any_of(planned.begin(), planned.end(), [&](const PlannedPiece& p) {
            return p.item->name == item->name && p.style == piece.style;
        });
        if (!twice) planned.push_back({item, piece.style, std::max(item->buyCost, 0), -1});
    }
    int32_t total = outfitPrice(pieces);
    if (thePlayer_->money < total) return refused(BuyResult::NotEnoughMoney);
    // An empty list or a fully owned outfit is answered here; its empty plan would otherwise get
    // only the default outcome from settlePurchase.
    if (total == 0) return refused(BuyResult::AlreadyOwned);
    return settlePurchase(planned, VoucherUse::None, false, false);
}

// The caller sets the price here, so a negative one is refused. Money is checked before the index,
// so a player who is short gets that answer even for an unknown item.
int DataManager::userBoughtItem(int32_t itemIndex, int32_t style, int32_t price, int32_t colour) {
    if (!thePlayer_ || price < 0) return kBuyNoSuchItem;
    if (thePlayer_->money < price) return kBuyNotEnoughMoney;
    const Item* item = currentShopItem(itemIndex);
    if (!item) return kBuyNoSuchItem;
    return settlePurchase({{item, style, price, colour}}, VoucherUse::None, false, false).legacyCode();
}

PurchaseOutcome DataManager::settlePurchase(const std::vector<PlannedPiece>& pieces, VoucherUse voucher,
                                            bool inSale, bool meetsChallenges) {
    Player* p = thePlayer_.get();
    if (!p || pieces.empty()) return {};
    int64_t total = 0;
    for (const PlannedPiece& piece : pieces) {
        if (piece.price < 0) return {};
        total += piece.price;
    }
    if (total > p->money) return refused(BuyResult::NotEnoughMoney);
    // This compares each piece with what the player owned beforehand, not with the other pieces; a
    // caller passing several must remove repeats first, as buyOutfit does.
    for (const PlannedPiece& piece : pieces)
        if (doesUserOwnItemWithStyle(piece.item->name, piece.style)) return refused(BuyResult::AlreadyOwned);

    PurchaseOutcome outcome;
    outcome.result = BuyResult::Ok;
    outcome.paid = static_cast<int32_t>(total);
    Change change(*this, "purchase");
    // Read once, so all pieces of an outfit carry the same boughtTime.
    const int32_t t = engine::Clock::current().nowSeconds();
    for (const PlannedPiece& piece : pieces) {
        auto owned = engine::make<Item>();
        owned->name = piece.item->name;
        owned->type = piece.item->type;
        owned->colour = piece.colour;
        // The player's copy keeps the price paid, not the shelf price: 12 for a 25 item in a sale,
        // 0 for a free one.
        owned->buyCost = piece.price;
        owned->boughtStyle = piece.style;
        owned->boughtTime = t;
        owned->player = p;
        owned->insertIntoDatabasePlayerItems(database_.get());
        p->boughtItems.push_back(owned);
        ++outcome.itemsBought;
    }
    p->money -= outcome.paid;
    writePlayer();
    if (voucher == VoucherUse::Spend) {
        // currentShop_ cannot be null here: Spend is chosen only after voucherOfferedInCurrentShop
        // has found a shop.
        removeVoucherForShop(currentShop_.get());
        freeItemShop_ = currentShop_->name;
        outcome.voucherSpent = true;
    } else if (voucher == VoucherUse::FreeItem) {
        freeItemShop_.clear();
        outcome.freeItemTaken = true;
    }
    if (meetsChallenges) {
        // Looking at the first piece is enough, because buyShelfItem alone asks for challenges and
        // it passes exactly one.
        const PlannedPiece& bought = pieces.front();
        // A copy: finishing a challenge rewrites its record.
        for (const auto& c : std::vector<engine::RefPtr<Challenge>>(p->startedChallenges)) {
            if (c->complete) continue;
            // A buy-item challenge needs both name and style to match, while a sale challenge
            // accepts whatever was bought in a sale; one sale purchase can therefore finish both
            // kinds.
            bool met = (c->challengeType == kChallengeBuyItem && c->itemName == bought.item->name &&
                        c->itemStyle == bought.style) ||
                       (c->challengeType == kChallengeBuySaleItem && inSale);
            if (!met) continue;
            userFinishedChallenge(c.get());
            outcome.challenges.push_back({c, c->challengeType, c->reward});
        }
    }
    // On failure the filled outcome is dropped, so the caller sees no paid amount, voucher or
    // finished challenges for a purchase that was not saved.
    if (!change.commit()) return refused(BuyResult::SaveFailed);
    // The counter lives in user defaults, outside the save: it follows the purchase once the
    // purchase is in the save, never before.
    if (settings_)
        settings_->setMoneySpentUserDefaults(static_cast<int32_t>(std::clamp<int64_t>(
            int64_t{settings_->getMoneySpentUserDefaults()} + outcome.paid, INT32_MIN, INT32_MAX)));
    return outcome;
}
