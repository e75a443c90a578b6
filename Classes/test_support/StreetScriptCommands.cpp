// Playthrough shortcuts on the street: reaching a shop whose front may be anywhere on the endless
// street (the running sale's, the voucher's), a passer-by with a ticket on demand (the set-up
// gives one only 1 time in 100), and a known shop for the sale the timer started (the draw is
// random), and a known challenge in the day's set (the set is a random draw too). The taps still
// go through the street's own touch handling.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/GameScene.h"
#include "app/ScreenAccess.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "data/Voucher.h"
#include "engine/Director.h"
#include "engine/ScriptCommands.h"
#include "engine/ScriptDriver.h"
#include "engine/Touch.h"
#include "street/StreetLayer.h"
#include "test_support/GameScriptCommands.h"

using namespace screen_access;

namespace {

constexpr int kScriptTouchId = 1;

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

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// Fills one challenge of the day from "TYPE [TARGET]": the target is what the type asks for
// (0: item name and style index, 1: pick-ups, 2: city, 3: shop, 4: outfit value, 5: job shop);
// without one the world is drawn from as the day's renewal does. Answers an error or "".
std::string challengeFromSpec(DataManager& dm, const std::string& spec, Challenge& challenge) {
    char* end = nullptr;
    const long type = std::strtol(spec.c_str(), &end, 10);
    if (end == spec.c_str() || type < kChallengeBuyItem || type > kChallengeBuySaleItem)
        return "'" + spec + "': the type is 0-6";
    challenge.challengeType = static_cast<int32_t>(type);
    const std::string target = trimmed(end);
    if (target.empty())
        return dm.populateChallengeForType(&challenge) ? "" : "'" + spec + "' cannot be drawn";
    auto number = [&](int32_t& out) -> std::string {
        char* stop = nullptr;
        const long value = std::strtol(target.c_str(), &stop, 10);
        if (stop == target.c_str() || *stop != '\0' || value <= 0) return "'" + spec + "': a number is due";
        out = static_cast<int32_t>(value);
        return "";
    };
    switch (type) {
        case kChallengeBuyItem: {
            const size_t space = target.rfind(' ');
            const std::string name =
                trimmed(target.substr(0, space == std::string::npos ? target.size() : space));
            const int32_t style = space == std::string::npos ? 0 : std::atoi(target.c_str() + space + 1);
            for (const auto& city : dm.getCitiesForWorld())
                for (const auto& shop : city->cityShops)
                    if (Item* item = dm.findItemInShopWithName(name, shop.get())) {
                        challenge.itemName = item->name;
                        challenge.itemStyle = style;
                        challenge.itemType = item->type;
                        challenge.originCityName = city->name;
                        return "";
                    }
            return "'" + spec + "': no such item";
        }
        case kChallengeCashDrop:
            challenge.cashDropCurrent = 0;
            return number(challenge.cashDropTarget);
        case kChallengeVisitCity:
            challenge.cityNameToVisit = target;
            return "";
        case kChallengeVisitShop:
            challenge.shopNameToVisit = target;
            return "";
        case kChallengePhotographOutfit:
            return number(challenge.outfitCostToPhotograph);
        case kChallengeCompleteJob:
            challenge.jobNameToComplete = target;
            return "";
        default:
            return "'" + spec + "': this type takes no target";
    }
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
    // The cash note lies anywhere along the street: scrolled into view and picked up.
    driver.addCommand(
        "tap-cash",
        [](const engine::ScriptCommand& c) -> std::string {
            if (!c.args.empty()) return "usage: tap-cash";
            StreetLayer* street = runningStreet();
            if (!street || !street->isStreetLoaded()) return "no street is showing";
            engine::Vec2 centre;
            if (!street->scrollCashNoteIntoView(centre)) return "no cash note is waiting on the street";
            engine::Director& director = engine::Director::getInstance();
            director.dispatchTouchesBegan({engine::TouchPoint{kScriptTouchId, centre}});
            director.dispatchTouchesEnded({engine::TouchPoint{kScriptTouchId, centre}});
            return "";
        },
        "tap-cash");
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
            DataManager* dm = data();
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
    // The whole day's set at once, so a playthrough knows every challenge it meets.
    driver.addCommand(
        "day-challenges",
        [](const engine::ScriptCommand& c) -> std::string {
            const char* usage = "usage: day-challenges TYPE [TARGET], TYPE [TARGET], ...";
            DataManager* dm = data();
            Player* player = dm ? dm->getThePlayer() : nullptr;
            if (!player) return "no player";
            if (player->startedChallenges.empty()) return "the day's challenges are not drawn yet";
            std::vector<engine::RefPtr<Challenge>> set;
            size_t from = 0;
            const std::string& rest = c.rest;
            while (from <= rest.size()) {
                size_t comma = rest.find(',', from);
                if (comma == std::string::npos) comma = rest.size();
                const std::string spec = trimmed(rest.substr(from, comma - from));
                from = comma + 1;
                if (spec.empty()) return usage;
                // Each newcomer takes the reward and the shown start of the one in its place.
                const size_t k = set.size();
                const Challenge* old =
                    k < player->startedChallenges.size() ? player->startedChallenges[k].get() : nullptr;
                auto challenge = engine::make<Challenge>();
                challenge->reward = old ? old->reward : player->startedChallenges.front()->reward;
                challenge->startViewed = old && old->startViewed;
                challenge->player = player;
                std::string error = challengeFromSpec(*dm, spec, *challenge);
                if (!error.empty()) return error;
                set.push_back(challenge);
            }
            for (const auto& old : player->startedChallenges) old->deleteFromDatabase();
            player->startedChallenges.clear();
            for (const auto& challenge : set)
                if (!dm->userStartedChallenge(challenge.get())) return "a challenge could not be started";
            return "";
        },
        "day-challenges TYPE [TARGET], ...");
}
