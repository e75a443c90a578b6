#pragma once
// A headless game with a player and a shop window opened as the street opens it, with the save
// file read back directly and the popup shown.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "../screens/ScreenFixture.h"
#include "app/MessagePopup.h"
#include "data/Job.h"
#include "data/Lumo_I18n.h"
#include "data/Shop.h"
#include "engine/SceneInspector.h"
#include "shop/ShopWindowLayer.h"

namespace shoptest {

class ShopTest : public screentest::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_GE(dm()->createPlayer("Ana", 0, 0), 0);
    }

    // Opens the current shop as the street does, and lets the curtain lift.
    ShopWindowLayer* open(bool sale) {
        shop = ShopWindowLayer::makeLoading(sale);
        if (!shop) return nullptr;
        scene->addChild(shop, ShopWindowLayer::kDepth);
        runFor(1.5);
        return shop.get();
    }

    int32_t money() { return dm()->getThePlayer()->money; }

    // One integer from the save file itself.
    int64_t query(const std::string& sql, const std::string& bind = "", int64_t bindInt = INT64_MIN) {
        dm()->checkpoint();
        sqlite3* db = nullptr;
        std::string path = dir + "/" + dm()->getDBFilename();
        int64_t out = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            ADD_FAILURE() << "cannot open " << path;
            return out;
        }
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            int n = 1;
            if (!bind.empty()) sqlite3_bind_text(st, n++, bind.c_str(), -1, SQLITE_TRANSIENT);
            if (bindInt != INT64_MIN) sqlite3_bind_int64(st, n++, bindInt);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        } else {
            ADD_FAILURE() << sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    int64_t savedMoney() { return query("SELECT money FROM players LIMIT 1"); }
    int64_t ownedRows(const std::string& name, int style) {
        return query("SELECT COUNT(*) FROM playerItems WHERE name = ? AND boughtStyle = ?", name, style);
    }
    int64_t ownedRowsTotal() { return query("SELECT COUNT(*) FROM playerItems"); }

    void closePopup() {
        ASSERT_NE(shop->getPopup(), nullptr);
        shop->popupCloseButtonPressed();
        EXPECT_EQ(shop->getPopup(), nullptr);
    }
    bool popupShows(const char* key) {
        return shop->getPopup() && screentest::findLabel(shop->getPopup(), text(key));
    }

    // The sound effect played last, "" when none was.
    std::string lastEffect() const {
        auto effects = audio->callsOf("playEffect");
        return effects.empty() ? std::string() : effects.back().file;
    }
    // Makes the first shop of kind `type` current; null when the world has none.
    Shop* chooseShopOfType(int type, const std::string& name = "") {
        return chooseFirstShop(
            [&](const Shop& s) { return s.shoptype == type && (name.empty() || s.name == name); });
    }
    // Whether the node's box lies wholly inside `outer`'s (both in window points).
    static bool inside(engine::Node* node, engine::Rect outer) {
        engine::Rect box = engine::SceneInspector::worldBoundingBox(*node);
        return box.minX() >= outer.minX() - 0.5f && box.maxX() <= outer.maxX() + 0.5f &&
               box.minY() >= outer.minY() - 0.5f && box.maxY() <= outer.maxY() + 0.5f;
    }
    // Whether two boxes share more than their edges (half a point).
    static bool overlap(engine::Rect a, engine::Rect b) {
        return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()) > 0.5f &&
               std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > 0.5f;
    }
    static engine::Rect windowRect() {
        return engine::Rect(engine::Vec2(), engine::Director::getInstance().getWinSize());
    }

    // A shift of an hour somewhere else starts now: shopping waits for it.
    void startShift() {
        Job job;
        job.wage = 10;
        job.startTime = static_cast<int32_t>(clock->nowSeconds());
        job.endTime = job.startTime + 3600;
        job.shopName = "Somewhere";
        ASSERT_EQ(dm()->userStartedJob(&job), 0);
    }
    // Every text of the popup shown lies inside its box.
    void expectPopupTextsInsideItsBox() {
        MessagePopup* p = shop->getPopup();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->box(), nullptr);
        engine::Rect box = engine::SceneInspector::worldBoundingBox(*p->box());
        for (engine::Label* l : screentest::findAll<engine::Label>(p))
            if (!l->getString().empty() && !screentest::isShadow(l)) {
                EXPECT_TRUE(inside(l, box)) << l->getString();
            }
    }

    engine::RefPtr<ShopWindowLayer> shop;
};

}  // namespace shoptest
