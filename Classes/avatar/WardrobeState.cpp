// The wardrobe's report for dump-state: what the player sees of the strip and the avatar, so
// playthroughs can check wearing and taking off without reading pixels.
#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "avatar/PlayerAvatar.h"
#include "avatar/WardrobeLayer.h"
#include "data/DataManager.h"
#include "data/Item.h"

using namespace screen_access;

engine::ValueMap WardrobeLayer::describeWardrobeState() const {
    const DataManager* dm = data();
    engine::ValueMap m;
    m["currentCategory"] = currentCategory;
    m["currentIndex"] = currentIndexPerCategory[static_cast<size_t>(currentCategory)];
    m["itemInteractionAllowed"] = itemInteractionAllowed;
    engine::ValueArray names;
    for (const auto& item : categoryItems) names.push_back(item->name);
    m["categoryItems"] = std::move(names);
    // The visible slots in slot order (the centred one first); "worn" is the save's answer,
    // "tickOpacity" what the card shows.
    engine::ValueArray slots;
    for (size_t j = 0; j < slotItems.size(); ++j) {
        int k = slotItems[j];
        if (k < 0 || k >= static_cast<int>(categoryItems.size())) continue;
        const Item* item = categoryItems[static_cast<size_t>(k)].get();
        engine::ValueMap slot;
        slot["name"] = item->name;
        slot["boughtStyle"] = item->boughtStyle;
        slot["worn"] = dm && dm->checkIfWearingItem(item->name, item->boughtStyle);
        slot["tickOpacity"] = j < tickSprites.size() && tickSprites[j] ? tickSprites[j]->getOpacity() : 0;
        slot["pictureOpacity"] = j < slotSprites.size() && slotSprites[j] ? slotSprites[j]->getOpacity() : 0;
        slots.push_back(std::move(slot));
    }
    m["slots"] = std::move(slots);
    m["leftArrowEnabled"] = leftArrow && leftArrow->isEnabled();
    m["rightArrowEnabled"] = rightArrow && rightArrow->isEnabled();
    m["avatarPictures"] = avatar ? avatar->describePictures() : engine::ValueArray{};
    return m;
}
