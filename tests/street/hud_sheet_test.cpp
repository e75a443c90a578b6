// The street HUD draws from its one sheet: the same pixels as from the loose pictures in every
// window shape, few draw submissions, and the sheet kept through the purges of other screens.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StreetFixture.h"
#include "engine/NullRenderer.h"
#include "widgets/HudSheet.h"

using namespace streettest;
using screentest::findSprite;

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string texturePathOf(const engine::Sprite* s) {
    return s && s->getTexture() ? s->getTexture()->getPath() : std::string("(none)");
}

// Counts what the director hands over: the submissions, and the runs of one texture and blend
// a merging step joins (the same number when the director already merges).
class RunCounter : public engine::NullRenderer {
  public:
    using NullRenderer::NullRenderer;
    void beginFrame(engine::Color4B clear) override {
        calls = runs = 0;
        NullRenderer::beginFrame(clear);
    }
    void drawTriangles(engine::TextureId t, const engine::Vertex* v, int n, const int* idx, int ni,
                       engine::BlendMode b) override {
        ++calls;
        if (calls == 1 || t != last_ || b != lastBlend_) ++runs;
        last_ = t;
        lastBlend_ = b;
        NullRenderer::drawTriangles(t, v, n, idx, ni, b);
    }
    int calls = 0, runs = 0;

  private:
    engine::TextureId last_ = 0;
    engine::BlendMode lastBlend_ = engine::BlendMode::Alpha;
};

class HudSheetTest : public StreetTest {
  protected:
    void TearDown() override {
        useSheet(true);
        StreetTest::TearDown();
    }

    // Without the sheet: a broken description ahead of the real one on the search path.
    void useSheet(bool on) {
        auto& files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files.getSearchPaths();
        const std::string shadow = dir + "/no-hud-sheet";
        std::erase(paths, shadow);
        if (!on) {
            std::filesystem::create_directories(shadow);
            std::ofstream(shadow + "/" + HudSheet::kPlist) << "not a sheet";
            paths.insert(paths.begin(), shadow);
        }
        files.setSearchPaths(paths);
        files.purgeCachedEntries();
    }

    // A street with its money fixed, the work display up and the sale banner down, and
    // nothing but the HUD shown (the passers-by differ from one street to the next).
    StreetLayer* hudOnlyStreet(bool working, bool sale) {
        StreetLayer* s = openStreet("Milan");
        if (!s) return nullptr;
        closePopups();
        setMoney(12345);
        s->updateMoneyHUD(true);
        if (working) s->showWorkHUD();
        Shop* shop = dm()->getShopsForCurrentCity().front().get();
        if (sale) s->saleNotifier->showNotifierForShop(shop, clock->nowSeconds() + 3600);
        runFor(1.5);
        const std::vector<engine::Node*> hud = {s->getBottomBar(), s->getMoneyMenu(), s->getWorkHUD(),
                                                s->getChallengeMenu(), s->saleNotifier.get()};
        for (const auto& child : s->getChildren())
            if (std::find(hud.begin(), hud.end(), child.get()) == hud.end()) child->setVisible(false);
        if (engine::Sprite* arrow = s->saleNotifier->getArrow()) arrow->setRotation(20);
        return s;
    }

    std::vector<uint8_t> drawn() {
        EXPECT_TRUE(useRenderer());
        // The third draw is from the filled copy caches, as every later frame is.
        for (int i = 0; i < 3; ++i) engine::Director::getInstance().render();
        return frame->readPixels();
    }
};

}  // namespace

TEST_F(HudSheetTest, HudIsTheSamePixelsFromTheSheetAsFromTheLooseFiles) {
    struct Window {
        float w, h;
    };
    for (Window win : {Window{480, 320}, Window{568, 320}, Window{1024, 768}}) {
        SCOPED_TRACE(std::to_string(int(win.w)) + "x" + std::to_string(int(win.h)));
        useWindow(win.w, win.h);
        StreetLayer* s = hudOnlyStreet(true, true);
        ASSERT_TRUE(s);
        EXPECT_TRUE(
            endsWith(texturePathOf(findSprite(s->getBottomBar(), "UI_BottomBar.png")), HudSheet::kTexture));
        EXPECT_TRUE(
            endsWith(texturePathOf(findSprite(s->getMoneyMenu(), "shop_coins.png")), HudSheet::kTexture));
        EXPECT_TRUE(endsWith(texturePathOf(s->getWorkHUD()), HudSheet::kTexture));
        EXPECT_TRUE(endsWith(texturePathOf(s->saleNotifier->getArrow()), HudSheet::kTexture));
        const std::vector<uint8_t> fromSheet = drawn();
        EXPECT_FALSE(screenshot("hud_sheet_" + windowName()).empty());

        useWindow(win.w, win.h);
        useSheet(false);
        s = hudOnlyStreet(true, true);
        ASSERT_TRUE(s);
        EXPECT_TRUE(
            endsWith(texturePathOf(findSprite(s->getBottomBar(), "UI_BottomBar.png")), "UI_BottomBar.png"));
        const std::vector<uint8_t> fromFiles = drawn();
        EXPECT_FALSE(screenshot("hud_loose_" + windowName()).empty());
        useSheet(true);

        ASSERT_EQ(fromSheet.size(), fromFiles.size());
        size_t differing = 0;
        for (size_t i = 0; i < fromSheet.size(); ++i) differing += fromSheet[i] != fromFiles[i];
        EXPECT_EQ(differing, 0u) << "bytes that differ";
    }
}

TEST_F(HudSheetTest, HudDrawsInAFewSubmissions) {
    struct Case {
        const char* what;
        bool working, sale;
        int most;
    };
    RunCounter counter(960, 640);
    engine::Director::getInstance().setRenderer(&counter);
    engine::Director::getInstance().setDrawMerging(true);
    for (Case c : {Case{"street", false, false, 4}, Case{"at work", true, false, 4}}) {
        SCOPED_TRACE(c.what);
        StreetLayer* s = hudOnlyStreet(c.working, c.sale);
        ASSERT_TRUE(s);
        engine::Director::getInstance().render();
        EXPECT_LE(counter.calls, c.most) << "submissions with merging on";
        EXPECT_LE(counter.runs, c.most);
        std::printf("HUD %s: %d draws, %d runs\n", c.what, counter.calls, counter.runs);
        s->removeFromParent();
    }
    engine::Director::getInstance().setRenderer(nullptr);
}

TEST_F(HudSheetTest, BackFromTheWardrobeTheButtonStillComesFromTheSheet) {
    StreetLayer* s = openStreet("Milan");
    ASSERT_TRUE(s);
    // What leaving for another screen and coming back does to the caches.
    app->killAllCache();
    s->showBottomUI();
    engine::Sprite* wardrobe = nullptr;
    for (engine::Sprite* sp : screentest::findAll<engine::Sprite>(s->getBottomBar()))
        if (sp->textureName().rfind("UI_Wardrobe_large", 0) == 0 && sp->isVisible()) wardrobe = sp;
    ASSERT_TRUE(wardrobe);
    EXPECT_TRUE(endsWith(texturePathOf(wardrobe), HudSheet::kTexture)) << texturePathOf(wardrobe);
}
