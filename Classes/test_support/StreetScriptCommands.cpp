// Playthrough shortcuts on the street: reaching a shop whose front may be anywhere on the endless
// street (the running sale's, the voucher's), a passer-by with a ticket on demand (the set-up
// gives one only 1 time in 100), and a known shop for the sale the timer started (the draw is
// random), and a known challenge in the day's set (the set is a random draw too). The taps still
// go through the street's own touch handling.
#include <cstdlib>
#include <string>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/GameScene.h"
#include "data/Challenge.h"
#include "data/DataManager.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "data/Voucher.h"
#include "engine/Director.h"
#include "engine/ScriptCommands.h"
#include "engine/ScriptDriver.h"
#include "engine/Touch.h"
#include "street/StreetLayer.h"
#include "test_support/GameScriptCommands.h"

namespace {

constexpr int kScriptTouchId = 1;

GameApp* app() {
    return Common::theSharedCommon()->application;
}
StreetLayer* runningStreet() {
    GameApp* a = app();
    if (!a || !a->gameScene) return nullptr;
    return dynamic_cast<StreetLayer*>(a->gameScene->street());
}

// The city index of the shop a "tap-shop" argument names, or -1 with `error` set.
int shopIndexFor(const StreetLayer& street, const std::string& which, std::string& error) {
    DataManager* dm = app() ? app()->dataManager.get() : nullptr;
    if (!dm) {
        error = "no data manager";
        return -1;
    }
    const auto& shops = dm->getShopsForCurrentCity();
    std::string name = which;
    bool last = false;
    if (which == "sale") {
        if (!street.isSaleActive() || !street.getSaleShop()) {
            error = "no sale is running";
            return -1;
        }
        name = street.getSaleShop()->name;
        // The street marks as the sale shop the last shop carrying the sale shop's name.
        last = true;
    } else if (which == "current") {
        // The shop last walked into (the data layer keeps it after leaving).
        if (!dm->getCurrentShop()) {
            error = "no shop was chosen yet";
            return -1;
        }
        for (size_t i = 0; i < shops.size(); ++i)
            if (shops[i].get() == dm->getCurrentShop()) return static_cast<int>(i);
        error = "the current shop is not in this city";
        return -1;
    } else if (which == "voucher") {
        name.clear();
        for (const auto& v : dm->getVouchers())
            for (const auto& s : shops)
                if (name.empty() && v && s && s->name == v->shopName) name = v->shopName;
        if (name.empty()) {
            error = "no voucher for a shop of this city";
            return -1;
        }
    }
    int found = -1;
    for (size_t i = 0; i < shops.size(); ++i) {
        if (!shops[i] || shops[i]->name != name) continue;
        found = static_cast<int>(i);
        if (!last) break;
    }
    if (found < 0) error = "no shop '" + name + "' in this city";
    return found;
}

}  // namespace

void addStreetScriptCommands(engine::ScriptDriver& driver) {
    driver.addCommand(
        "tap-shop",
        [](const engine::ScriptCommand& c) -> std::string {
            std::string which = engine::StandardScriptCommands::unquote(c.rest);
            if (which.empty()) return "usage: tap-shop NAME|sale|voucher|current";
            StreetLayer* street = runningStreet();
            if (!street || !street->isStreetLoaded()) return "no street is showing";
            std::string error;
            int index = shopIndexFor(*street, which, error);
            if (index < 0) return error;
            engine::Vec2 centre;
            if (!street->scrollShopFrontIntoView(index, centre))
                return "the front of shop " + std::to_string(index) + " is not on the street";
            engine::Director& director = engine::Director::getInstance();
            director.dispatchTouchesBegan({engine::TouchPoint{kScriptTouchId, centre}});
            director.dispatchTouchesEnded({engine::TouchPoint{kScriptTouchId, centre}});
            return "";
        },
        "tap-shop NAME|sale|voucher|current");
    driver.addCommand(
        "street-sale",
        [](const engine::ScriptCommand& c) -> std::string {
            std::string name = engine::StandardScriptCommands::unquote(c.rest);
            if (name.empty()) return "usage: street-sale NAME";
            StreetLayer* street = runningStreet();
            if (!street || !street->isStreetLoaded()) return "no street is showing";
            std::string error;
            int index = shopIndexFor(*street, name, error);
            if (index < 0) return error;
            Shop* shop = app()->dataManager->getShopsForCurrentCity()[static_cast<size_t>(index)].get();
            // The fortune shop sells at half price as a sale shop too, though the street's own draw
            // keeps to regular shops.
            if (shop->shoptype != kShopRegular && shop->shoptype != kShopFortune)
                return "shop '" + name + "' is neither a regular nor a fortune shop";
            return street->moveRunningSaleTo(shop) ? "" : "no sale is running";
        },
        "street-sale NAME");
    driver.addCommand(
        "street-ticket",
        [](const engine::ScriptCommand& c) -> std::string {
            if (!c.args.empty()) return "usage: street-ticket";
            StreetLayer* street = runningStreet();
            if (!street || !street->isStreetLoaded()) return "no street is showing";
            return street->giveTicketToWalkerInView() ? "" : "no passer-by in view";
        },
        "street-ticket");
    driver.addCommand(
        "challenge-set",
        [](const engine::ScriptCommand& c) -> std::string {
            const char* usage = "usage: challenge-set TYPE (0-6)";
            if (c.args.size() != 1) return usage;
            char* end = nullptr;
            long type = std::strtol(c.args[0].c_str(), &end, 10);
            if (end == c.args[0].c_str() || *end != '\0' || type < kChallengeBuyItem ||
                type > kChallengeBuySaleItem)
                return usage;
            GameApp* a = app();
            DataManager* dm = a ? a->dataManager.get() : nullptr;
            Player* player = dm ? dm->getThePlayer() : nullptr;
            if (!player) return "no player";
            for (const auto& started : dm->getStartedChallenges())
                if (started->challengeType == type) return "";
            if (player->startedChallenges.empty()) return "the day's challenges are not drawn yet";
            // The set's last challenge gives way; the newcomer takes its reward and whether its
            // start was already shown, so the day plays on as drawn.
            engine::RefPtr<Challenge> replaced = player->startedChallenges.back();
            auto challenge = engine::make<Challenge>();
            challenge->challengeType = static_cast<int32_t>(type);
            challenge->reward = replaced->reward;
            challenge->startViewed = replaced->startViewed;
            challenge->player = player;
            if (!dm->populateChallengeForType(challenge.get()))
                return "no challenge of that type can be drawn";
            replaced->deleteFromDatabase();
            player->startedChallenges.pop_back();
            return dm->userStartedChallenge(challenge.get()) ? "" : "the challenge could not be started";
        },
        "challenge-set TYPE");
}
