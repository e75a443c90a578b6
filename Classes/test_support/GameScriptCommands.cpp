// The game's script commands for playthroughs and bug reports, and the state dump they write.
#include "test_support/GameScriptCommands.h"

#include <cstdlib>

#include "app/GameApp.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "data/DataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ScriptDriver.h"
#include "engine/Touch.h"
#include "engine/Value.h"
#include "test_support/StateDump.h"

namespace {

// Registers commands that act on the running game, and composes the JSON that describes it. Each
// command here checks its arguments first, then answers an empty string on success or a message
// saying what was wrong. Two searches through the scene tree find the gate or popup in front, one
// for answering the gate and the other for the dump. The commands that need the game hold it by
// reference, so it must outlive their use by the driver.
engine::Director& director() {
    return engine::Director::getInstance();
}

// The parental gate under `node` that takes digits, the frontmost when there are several.
ParentalGateLayer* findOpenGate(engine::Node* node) {
    if (!node) return nullptr;
    ParentalGateLayer* found = nullptr;
    if (auto* gate = dynamic_cast<ParentalGateLayer*>(node))
        if (gate->acceptingInput && gate->isVisible()) found = gate;
    // A later match replaces an earlier one, so a child wins over its parent and a later sibling
    // over an earlier one. The frontmost result therefore rests on children being listed from back
    // to front.
    for (const auto& child : node->getChildren())
        if (ParentalGateLayer* inner = findOpenGate(child.get())) found = inner;
    return found;
}

// The popup shown frontmost under `node` (the one a player sees), null when none is.
MessagePopup* findFrontPopup(engine::Node* node) {
    // A hidden node ends the search for its whole subtree, so a popup inside a hidden screen is
    // not reported.
    if (!node || !node->isVisible()) return nullptr;
    MessagePopup* found = dynamic_cast<MessagePopup*>(node);
    // A popup object of kind None is showing nothing and does not count, but its children are
    // still searched.
    if (found && found->kind() == MessagePopup::Kind::None) found = nullptr;
    for (const auto& child : node->getChildren())
        if (MessagePopup* inner = findFrontPopup(child.get())) found = inner;
    return found;
}

// A kind without a case here is dumped as "None", so a new kind needs its own line to be told
// apart in the state.
const char* popupKindName(MessagePopup::Kind k) {
    using K = MessagePopup::Kind;
    switch (k) {
        case K::Message:
            return "Message";
        case K::LargeMessage:
            return "LargeMessage";
        case K::LargeSprite:
            return "LargeSprite";
        case K::LargeConfirm:
            return "LargeConfirm";
        case K::LargeTime:
            return "LargeTime";
        case K::QuitConfirm:
            return "QuitConfirm";
        case K::Reward:
            return "Reward";
        case K::NewShops:
            return "NewShops";
        case K::LargeNewShops:
            return "LargeNewShops";
        case K::StopWorking:
            return "StopWorking";
        case K::Loading:
            return "Loading";
        case K::IAPPrompt:
            return "IAPPrompt";
        default:
            return "None";
    }
}

}  // namespace

std::string gameStateJson(const GameApp& app) {
    // Without a data manager the dump starts from an empty dictionary, and the screen, scene and
    // popup are still filled in.
    engine::Value state =
        app.dataManager ? dumpGameState(*app.dataManager) : engine::Value(engine::ValueMap());
    // This is a reference into the value, so what is written to it below ends up in the text
    // returned at the end.
    engine::ValueMap& root = state.mutableDictionary();
    std::string top = app.topScreenName();
    root["screen"] = top.empty() ? engine::Value() : engine::Value(top);
    // The pointer test after each comparison matters when no scene is running: null would equal a
    // null gameScene and be reported as "GameScene". With the test, the answer is an empty string.
    root["scene"] = director().getRunningScene() == app.gameScene.get() && app.gameScene   ? "GameScene"
                    : director().getRunningScene() == app.menuScene.get() && app.menuScene ? "MenuScene"
                                                                                           : "";
    // The popup in front (its kind), so that a playthrough can tell a reward from a failure
    // from none at all.
    MessagePopup* popup =
        findFrontPopup(director().getNextScene() ? director().getNextScene() : director().getRunningScene());
    root["popup"] = popup ? engine::Value(std::string(popupKindName(popup->kind()))) : engine::Value();
    // The street's sections are left out when they are empty. The street answers an empty map for
    // a layer that is not open, so a missing "shopWindow" key means that no shop window is there
    // to describe.
    if (StreetRoutes* street = app.gameScene ? app.gameScene->street() : nullptr) {
        engine::ValueMap s = street->describeStreetState();
        if (!s.empty()) root["street"] = engine::Value(std::move(s));
        engine::ValueMap shop = street->describeShopWindowState();
        if (!shop.empty()) root["shopWindow"] = engine::Value(std::move(shop));
        engine::ValueMap wardrobe = street->describeWardrobeState();
        if (!wardrobe.empty()) root["wardrobe"] = engine::Value(std::move(wardrobe));
        engine::ValueMap photo = street->describePhotoshootState();
        if (!photo.empty()) root["photoshoot"] = engine::Value(std::move(photo));
        engine::ValueMap settings = street->describeSettingsState();
        if (!settings.empty()) root["settings"] = engine::Value(std::move(settings));
    }
    return valueToJson(state);
}

// The order of registration does not matter to the commands themselves, as none of the ones below
// calls another.
void addGameScriptCommands(GameApp& app, engine::ScriptDriver& driver) {
    driver.addCommand(
        "dump-state",
        [&app](const engine::ScriptCommand& c) -> std::string {
            if (c.args.size() != 1) return "usage: dump-state FILE.json";
            // The state is gathered at the moment the command runs, and a failed write is reported
            // with the file's name.
            if (!engine::FileUtils::getInstance().writeStringToFile(c.args[0], gameStateJson(app) + "\n"))
                return "cannot write " + c.args[0];
            return "";
        },
        "dump-state FILE.json");
    // Shortcuts for playthroughs and bug reports: a player without the creation screens, and a
    // city without the map.
    driver.addCommand(
        "new-player",
        [&app](const engine::ScriptCommand& c) -> std::string {
            if (c.args.size() != 2) return "usage: new-player NAME BODYTYPE";
            if (!app.dataManager) return "no data manager";
            app.dataManager->createPlayer(c.args[0], std::atoi(c.args[1].c_str()), 0);
            return "";
        },
        "new-player NAME BODYTYPE");
    // The parental gate answered through its own keys (right, or wrong with 0 then 0), so that a
    // playthrough does not depend on which question the random draw made.
    driver.addCommand(
        "answer-gate",
        [](const engine::ScriptCommand& c) -> std::string {
            if (c.args.size() > 1 || (c.args.size() == 1 && c.args[0] != "right" && c.args[0] != "wrong"))
                return "usage: answer-gate [right|wrong]";
            ParentalGateLayer* gate = findOpenGate(director().getRunningScene());
            if (!gate) return "no parental gate is waiting for an answer";
            // Leaving out the argument means the right answer.
            bool right = c.args.empty() || c.args[0] == "right";
            std::string digits = right ? std::to_string(gate->correctAnswer) : "00";
            // The answer is typed one digit at a time, in reading order: 42 presses the key for 4
            // and then the key for 2.
            for (char digit : digits) {
                engine::Node* key = gate->digitKey(digit - '0');
                // A missing key stops the command here, with the digits before it already pressed.
                if (!key) return std::string("the gate has no key ") + digit;
                engine::Size ks = key->getContentSize();
                // Touches are given in world coordinates, so the middle of the key is converted
                // from the key's own space.
                engine::Vec2 p = key->convertToWorldSpace(engine::Vec2(ks.width / 2, ks.height / 2));
                // Both halves carry the touch id 1 and the same point, so they make up one tap,
                // handled by the same dispatch as a finger's.
                director().dispatchTouchesBegan({engine::TouchPoint{1, p}});
                director().dispatchTouchesEnded({engine::TouchPoint{1, p}});
            }
            return "";
        },
        "answer-gate [right|wrong]");
    driver.addCommand(
        "choose-city",
        [&app](const engine::ScriptCommand& c) -> std::string {
            if (c.args.size() != 1) return "usage: choose-city INDEX";
            int index = std::atoi(c.args[0].c_str());
            // The index counts from 0 within the current world's cities, so with three cities the
            // last one accepted is 2. The data manager is tested first because the size is read
            // through it.
            if (!app.dataManager || index < 0 ||
                index >= static_cast<int>(app.dataManager->getCitiesForWorld().size()))
                return "no city " + c.args[0];
            app.userChoseCity(index);
            return "";
        },
        "choose-city INDEX");
    // The remaining commands are registered by their own functions on the same driver, so this one
    // call makes the full set available.
    addStreetScriptCommands(driver);
    addShopScriptCommands(driver);
    addPhotoSettingsScriptCommands(app, driver);
}
