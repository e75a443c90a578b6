// Placement of item pictures: shop-window offsets and scales, wardrobe offsets.
#include <string_view>

#include "data/Item.h"
#include "data/ItemPictures.h"

namespace {

// Compares whole names, case included: a prefix such as "Rio_forest" matches nothing.
bool isOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n) return true;
    return false;
}

// Walks the rules in order and answers the offset of the first one whose names hold this name, or
// 0 when none does. "Paris_gown_town_Item05" passes the rules for Item02 and Item03 and stops at
// the shared rule with -10.
float wardrobeOffsetByName(const std::string& name) {
    struct Rule {
        std::initializer_list<std::string_view> names;
        float y;
    };
    // Static, so the table is built once, on the first call; the views in it point at string
    // literals, which live as long as the program.
    static const Rule rules[] = {
        {{"Tokyo_matsuri_queen_Item04"}, -20},
        {{"Paris_belle_Item06"}, 16},
        {{"Paris_belle_Item03"}, -5},
        {{"Paris_m_v_Item03"}, -20},
        {{"Paris_crazy_topic_Item03"}, -16},
        {{"Paris_gown_town_Item02"}, -5},
        {{"Paris_gown_town_Item03"}, -22},
        {{"Paris_gown_town_Item04", "Paris_gown_town_Item05"}, -10},
        {{"Paris_gown_town_Item06", "Paris_gown_town_Item07", "Paris_gown_town_Item08"}, -5},
        {{"Hawaii_red_carpet_Item01"}, -5},
        {{"Hawaii_red_carpet_Item02", "Hawaii_red_carpet_Item03"}, -15},
        {{"Hawaii_red_carpet_Item04", "Hawaii_red_carpet_Item05", "Hawaii_red_carpet_Item06",
          "Hawaii_red_carpet_Item07", "Hawaii_red_carpet_Item08"},
         -5},
        {{"Hawaii_surfer_chic_Item03", "Hawaii_surfer_chic_Item05", "Hawaii_surfer_chic_Item06",
          "Hawaii_surfer_chic_Item07"},
         -5},
        {{"Hawaii_boardorama_Item06"}, -30},
        {{"Hawaii_mucci_Item04", "Newyork_daily_Item01"}, -24},
        {{"Newyork_susans_Item05"}, -16},
        {{"Rio_forest_Item03", "Rio_lets_carnival_Item03"}, -10},
        {{"Rio_slots_rio_Item01", "Rio_slots_rio_Item03", "Rio_slots_rio_Item04", "Rio_slots_rio_Item05",
          "Rio_slots_rio_Item07", "Rio_slots_rio_Item08", "Rio_slots_rio_Item09", "Rio_slots_rio_Item11",
          "Rio_slots_rio_Item12", "Rio_slots_rio_Item13", "Rio_slots_rio_Item14", "Rio_slots_rio_Item18",
          "Rio_slots_rio_Item19"},
         -10},
    };
    for (const Rule& rule : rules)
        if (isOneOf(name, rule.names)) return rule.y;
    return 0;
}

}  // namespace

engine::Vec2 Item::getShopOffsetForItem(const Item* item) {
    float y = -96;
    // A null item is switched on as -1 so that its type is not read; like a type without a case of
    // its own, it keeps the -96 set above.
    switch (item ? item->type : -1) {
        case kItemHair:
            y = -98;
            break;
        case kItemNecklace:
            y = -100;
            break;
        case kItemDress:
            y = -90;
            break;
        case kItemBag:
            y = -84;
            break;
        case kItemHat:
            y = -100;
            break;
        case kItemGlasses:
            y = -100;
            break;
        default:
            break;
    }
    return engine::Vec2(0, y);
}

// The name alone decides, whatever the type. A null item or a name not listed here answers 1.0;
// "Rio_forest_Item04" gets 0.85.
float Item::getShopScalerForItem(const Item* item) {
    if (!item) return 1.0f;
    const std::string& n = item->name;
    if (isOneOf(n, {"Rio_forest_Item04", "Rio_wheel_rio_Item08"})) return 0.85f;
    if (n == "Rio_carnivaldress_Cat1_Item01") return 0.75f;
    if (isOneOf(n, {"Rio_carnivaldress_Cat1_Item02", "Rio_carnivaldress_Cat1_Item04"})) return 0.95f;
    if (isOneOf(n, {"Rio_carnivaldress_Cat1_Item05", "Tokyo_kimono_Cat4_Item01", "Tokyo_kimono_Cat4_Item03"}))
        return 0.9f;
    if (n == "Tokyo_kimono_Cat4_Item04") return 0.8f;
    return 1.0f;
}

// The type is looked at first: hair, hats and necklaces get their offsets here, and only the other
// types reach the name table. A rule added to wardrobeOffsetByName for a hat would therefore never
// apply.
engine::Vec2 Item::getWardrobeOffsetForItem(const Item* item) {
    if (!item) return engine::Vec2(0, 0);
    const std::string& n = item->name;
    float y = 0;
    if (item->type == kItemHair) {
        // Hair normally gets -20; one name goes further, to -25, and three stay at 0.
        if (n == "Tokyo_slot_machine_Item01")
            y = -25;
        else if (isOneOf(n, {"Tokyo_slot_machine_Item04", "Tokyo_slot_machine_Item10",
                             "Tokyo_cos_players_Item06"}))
            y = 0;
        else
            y = -20;
    } else if (item->type == kItemHat) {
        y = n == "Tokyo_slot_machine_Item15" ? 0 : -20;
    } else if (item->type == kItemNecklace) {
        y = -20;
    } else {
        y = wardrobeOffsetByName(n);
    }
    return engine::Vec2(0, y);
}

// Answered from the name, so the item's type plays no part here.
bool Item::hasBackPart() const {
    return ItemPictures::hasBackPart(name);
}
