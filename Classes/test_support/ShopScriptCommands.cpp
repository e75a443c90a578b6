// Playthrough commands inside a shop: the wheel's next spin with a known variance (otherwise a
// random draw), so a playthrough knows where the wheel stops.
#include <cstdlib>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/ScriptDriver.h"
#include "shop/ShopWindowLayer.h"
#include "shop/WheelShop.h"
#include "test_support/GameScriptCommands.h"

namespace {

// Depth-first search that tests the node itself before its children and stops at the first match;
// a null node, such as no running scene, gives null.
ShopWindowLayer* findShopWindow(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* window = dynamic_cast<ShopWindowLayer*>(node)) return window;
    for (const auto& child : node->getChildren())
        if (ShopWindowLayer* found = findShopWindow(child.get())) return found;
    return nullptr;
}

}  // namespace

void addShopScriptCommands(engine::ScriptDriver& driver) {
    driver.addCommand(
        "wheel-variance",
        [](const engine::ScriptCommand& c) -> std::string {
            const char* usage = "usage: wheel-variance N (0-8999)";
            if (c.args.size() != 1) return usage;
            char* end = nullptr;
            long variance = std::strtol(c.args[0].c_str(), &end, 10);
            // The whole argument must be a number: "12x" stops at the x and is refused, and "abc"
            // leaves `end` at the start. A number too large for long is clamped by strtol and
            // fails the upper limit.
            if (end == c.args[0].c_str() || *end != '\0' || variance < 0 || variance > 8999) return usage;
            ShopWindowLayer* window = findShopWindow(engine::Director::getInstance().getRunningScene());
            // No window, no special shop and another kind of special shop all end as null here, so
            // they share one answer.
            auto* wheel = window ? dynamic_cast<WheelShop*>(window->specialShop.get()) : nullptr;
            if (!wheel) return "no wheel shop is open";
            wheel->pinnedVariance = static_cast<int>(variance);
            return "";
        },
        "wheel-variance N");
}
