/*
 * Turns the live game data into a tree of engine values and prints such a tree as indented JSON.
 * Small converters map one item, job, voucher or challenge to a dictionary, listValue applies them
 * to whole lists, and dumpGameState joins the results under one root. appendJson then walks any
 * value recursively, so valueToJson also works for trees built elsewhere. The data is read through
 * a const reference.
 */
#include "test_support/StateDump.h"

#include <cmath>
#include <cstdio>

#include "data/DataManager.h"
#include "engine/SceneInspector.h"

namespace {

engine::Value itemValue(const Item& item) {
    engine::ValueMap m;
    m["pk"] = item.pk;
    m["name"] = item.name;
    m["type"] = item.type;
    m["buyCost"] = item.buyCost;
    m["boughtStyle"] = item.boughtStyle;
    m["boughtTime"] = item.boughtTime;
    m["colour"] = item.colour;
    return m;
}

engine::Value jobValue(const Job& job) {
    engine::ValueMap m;
    m["pk"] = job.pk;
    m["shopName"] = job.shopName;
    m["wage"] = job.wage;
    m["startTime"] = job.startTime;
    m["endTime"] = job.endTime;
    return m;
}

engine::Value voucherValue(const Voucher& voucher) {
    engine::ValueMap m;
    m["pk"] = voucher.pk;
    m["shopName"] = voucher.shopName;
    return m;
}

// The target fields are written whatever the challenge type is, so a reader must look at
// challengeType to know which of them matter.
engine::Value challengeValue(const Challenge& c) {
    engine::ValueMap m;
    m["pk"] = c.pk;
    m["challengeType"] = c.challengeType;
    m["itemName"] = c.itemName;
    m["itemStyle"] = c.itemStyle;
    m["itemType"] = c.itemType;
    m["reward"] = c.reward;
    m["originCityName"] = c.originCityName;
    m["startViewed"] = c.startViewed;
    m["complete"] = c.complete;
    m["completeViewed"] = c.completeViewed;
    m["cashDropTarget"] = c.cashDropTarget;
    m["cashDropCurrent"] = c.cashDropCurrent;
    m["cityNameToVisit"] = c.cityNameToVisit;
    m["shopNameToVisit"] = c.shopNameToVisit;
    m["jobNameToComplete"] = c.jobNameToComplete;
    m["outfitCostToPhotograph"] = c.outfitCostToPhotograph;
    return m;
}

// Elements are dereferenced without a test, so the list must not hold null pointers. The order of
// the list is kept in the array.
template <class T, class F>
engine::Value listValue(const std::vector<engine::RefPtr<T>>& list, F convert) {
    engine::ValueArray a;
    for (const auto& element : list) a.push_back(convert(*element));
    return a;
}

// Compares addresses, not names, so two entries with the same name keep distinct indexes. An
// element that is not in the list gives -1.
int indexOf(const auto& list, const void* element) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == element) return static_cast<int>(i);
    return -1;
}

void appendJsonString(std::string& out, const std::string& s) {
    out += '"';
    out += engine::SceneInspector::jsonEscape(s);
    out += '"';
}

void appendJson(std::string& out, const engine::Value& v, int depth) {
    // Members are indented one level deeper than the bracket that closes them: at depth 1 they get
    // four spaces and the closing bracket gets two.
    std::string pad(static_cast<size_t>(depth + 1) * 2, ' ');
    std::string closePad(static_cast<size_t>(depth) * 2, ' ');
    switch (v.type()) {
        case engine::Value::Type::Null:
            out += "null";
            break;
        case engine::Value::Type::Bool:
            out += v.asBool() ? "true" : "false";
            break;
        case engine::Value::Type::Integer:
            out += std::to_string(v.asInt());
            break;
        case engine::Value::Type::Real: {
            double d = v.asDouble();
            // JSON has no way to write NaN or infinity, so both become null and the text stays
            // parseable.
            if (!std::isfinite(d)) {
                out += "null";
                break;
            }
            char buf[32];
            // Seventeen significant digits let a double be read back exactly, at the price of text
            // such as 0.10000000000000001 for 0.1. The longest result, with sign and exponent,
            // takes 24 characters and fits the buffer.
            std::snprintf(buf, sizeof buf, "%.17g", d);
            out += buf;
            break;
        }
        case engine::Value::Type::String:
            appendJsonString(out, v.asString());
            break;
        case engine::Value::Type::Array: {
            const auto& a = v.asArray();
            if (a.empty()) {
                out += "[]";
                break;
            }
            out += "[\n";
            for (size_t i = 0; i < a.size(); ++i) {
                out += pad;
                appendJson(out, a[i], depth + 1);
                out += i + 1 < a.size() ? ",\n" : "\n";
            }
            out += closePad + "]";
            break;
        }
        case engine::Value::Type::Dictionary: {
            const auto& m = v.asDictionary();
            if (m.empty()) {
                out += "{}";
                break;
            }
            out += "{\n";
            size_t i = 0;
            for (const auto& [key, value] : m) {
                out += pad;
                appendJsonString(out, key);
                out += ": ";
                appendJson(out, value, depth + 1);
                // The counter is raised before the test, so it equals the number of entries
                // written. With two entries the first sees 1 < 2 and gets a comma, the second sees
                // 2 < 2 and gets none, as JSON allows no trailing comma.
                out += ++i < m.size() ? ",\n" : "\n";
            }
            out += closePad + "}";
            break;
        }
    }
}

}  // namespace

engine::Value dumpGameState(const DataManager& data) {
    engine::ValueMap root;
    const Player* p = data.getThePlayer();
    if (p) {
        engine::ValueMap player;
        player["pk"] = p->pk;
        player["name"] = p->name;
        player["money"] = p->money;
        player["bodyType"] = p->bodyType;
        player["lastVisitedCity"] = p->lastVisitedCity;
        player["lastSpinTime"] = p->lastSpinTime;
        player["lastChallengeUpdateTime"] = p->lastChallengeUpdateTime;
        player["lastJobTime"] = p->lastJobTime;
        player["newCreate"] = p->newCreate;
        player["seenParisPopup"] = p->seenParisPopup;
        player["seenHawaiiPopup"] = p->seenHawaiiPopup;
        root["player"] = player;
    } else {
        // The key stays in the dump with a null value, so a reader can tell "no player" from a
        // dump of another shape.
        root["player"] = engine::Value();
    }
    root["boughtItems"] = listValue(data.getBoughtItems(), itemValue);
    root["wearingItems"] = listValue(data.getWearingItems(), itemValue);
    root["startedJobs"] = listValue(data.getStartedJobs(), jobValue);
    root["vouchers"] = listValue(data.getVouchers(), voucherValue);
    root["startedChallenges"] = listValue(data.getStartedChallenges(), challengeValue);

    const City* city = data.getCurrentCity();
    const Shop* shop = data.getCurrentShop();
    root["currentCity"] = city ? engine::Value(city->name) : engine::Value();
    root["currentCityIndex"] = indexOf(data.getCitiesForWorld(), city);
    root["currentShop"] = shop ? engine::Value(shop->name) : engine::Value();
    // The shop's index counts within the current city's own list, so without a city there is
    // nothing to search and the index is -1.
    root["currentShopIndex"] = city ? indexOf(city->cityShops, shop) : -1;
    root["isPlayerWorkingNow"] = data.isPlayerWorkingNow();
    return root;
}

std::string valueToJson(const engine::Value& value) {
    std::string out;
    appendJson(out, value, 0);
    out += '\n';
    return out;
}

std::string dumpGameStateJson(const DataManager& data) {
    return valueToJson(dumpGameState(data));
}
