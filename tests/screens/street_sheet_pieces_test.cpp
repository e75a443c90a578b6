// Every city's street drawn from its one street sheet (walkers, vehicles, ground strips, layer-2
// pieces, cash note and sparkle as frames of it) is the same frame, byte for byte, as the street
// drawn from the pictures and sheets of their own, and loads none of those.
#include <string>
#include <vector>

#include "../street/StreetFixture.h"
#include "data/ItemPictures.h"
#include "engine/DrawMerger.h"
#include "engine/Label.h"
#include "engine/NullRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"

using namespace streettest;

namespace {

// Counts the runs of draws in a frame: consecutive draws of one texture and blend are one run,
// the fewest engine submissions a frame can be merged into.
class RunCounter : public engine::NullRenderer {
  public:
    void beginFrame(engine::Color4B clear) override {
        NullRenderer::beginFrame(clear);
        runs = 0;
        last = {~0u, engine::BlendMode::Alpha};
    }
    void drawTriangles(engine::TextureId texture, const engine::Vertex* v, int n, const int* idx, int ni,
                       engine::BlendMode blend) override {
        NullRenderer::drawTriangles(texture, v, n, idx, ni, blend);
        if (last.first != texture || last.second != blend) ++runs;
        last = {texture, blend};
    }
    void drawLines(const engine::Vec2* p, int count, float width, engine::Color4B color) override {
        NullRenderer::drawLines(p, count, width, color);
        ++runs;
        last = {~0u, engine::BlendMode::Alpha};
    }
    int runs = 0;

  private:
    std::pair<engine::TextureId, engine::BlendMode> last{~0u, engine::BlendMode::Alpha};
};

class StreetSheetPiecesTest : public StreetTest {
  protected:
    void TearDown() override {
        StreetSegment::setPiecesFromStreetSheet(true);
        StreetTest::TearDown();
    }
    struct Shot {
        std::vector<uint8_t> rgba;
        std::vector<std::string> textures;  // what the street's segments draw from
    };
    // The street of `city` a few seconds in, the cash note out, from a clean cache; the segments
    // seed their draws from the clock, so both ways build the same street.
    Shot shoot(const std::string& city, bool fromSheet) {
        useWindow(480, 320);
        StreetSegment::setPiecesFromStreetSheet(fromSheet);
        clock->set(kEpoch);
        engine::ParticleSystem::setDefaultSeed(7);  // the snow and the money burst
        Shot out;
        StreetLayer* s = openStreet(city);
        EXPECT_TRUE(s && s->isStreetLoaded()) << city;
        if (!s) return out;
        closePopups();
        srand48(2024);  // where the notes land
        for (const auto& seg : s->getSegments()) seg->spawnMoney();
        runFor(kEpoch + 6 - clock->now());
        if (!useRenderer()) return out;
        auto& d = engine::Director::getInstance();
        d.render();  // loads and uploads; the second frame draws from the filled copy caches
        d.render();
        out.rgba = frame->readPixels();
        for (const auto& seg : s->getSegments())
            for (engine::Sprite* sp : screentest::findAll<engine::Sprite>(seg.get()))
                if (sp->getTexture()) out.textures.push_back(sp->getTexture()->getPath());
        if (fromSheet) {
            EXPECT_FALSE(screenshot("street_sheet_" + city).empty());
            const City* c = app->dataManager->getCurrentCity();
            auto& textures = engine::TextureCache::getInstance();
            for (int kind = 1; c && kind <= c->numNPCTypes; ++kind) {
                const std::string own = ItemPictures::npcSheetStem(city, kind) + "_Spritesheet.pvr.ccz";
                EXPECT_EQ(textures.textureForKey(own), nullptr) << own << " loaded";
            }
            EXPECT_EQ(textures.textureForKey(ItemPictures::streetLayer1(city)), nullptr);
        }
        s->removeFromParent();
        return out;
    }
};

}  // namespace

TEST_F(StreetSheetPiecesTest, EveryCityDrawsTheSameStreetFromItsStreetSheet) {
    std::vector<std::string> cities;
    for (const auto& c : app->dataManager->getCitiesForWorld()) cities.push_back(c->name);
    ASSERT_FALSE(cities.empty());
    for (const std::string& city : cities) {
        SCOPED_TRACE(city);
        // A first visit opens popups (and draws from the random sequence) that a later one
        // does not: both compared visits are later ones.
        shoot(city, false);
        Shot loose = shoot(city, false), packed = shoot(city, true);
        ASSERT_FALSE(packed.rgba.empty());
        ASSERT_EQ(loose.rgba.size(), packed.rgba.size());
        size_t differing = 0;
        for (size_t i = 0; i < packed.rgba.size(); ++i) differing += packed.rgba[i] != loose.rgba[i];
        EXPECT_EQ(differing, 0u) << "bytes that differ";
        // The old way draws from several textures; the sheet way from the street sheet alone,
        // but for the pictures that live elsewhere (the exclusive sign, the ticket).
        const std::string sheet = ItemPictures::streetTexture(city);
        size_t offSheet = 0;
        for (const std::string& t : packed.textures) {
            const bool onSheet = t.find(sheet) != std::string::npos;
            const bool elsewhere = t.find("street_exclusive") != std::string::npos ||
                                   t.find("UI_ticket_icon") != std::string::npos;
            if (!onSheet && !elsewhere) {
                ADD_FAILURE() << "drawn from " << t;
                ++offSheet;
            }
        }
        EXPECT_EQ(offSheet, 0u);
        size_t looseOffSheet = 0;
        for (const std::string& t : loose.textures) looseOffSheet += t.find(sheet) == std::string::npos;
        EXPECT_GT(looseOffSheet, 0u) << "the comparison drew from the sheet too";
    }
}

// A regression guard on what a street is merged into: both segments, drawn through the director's
// merger as in a frame, are one run of draws and one engine submission, broken only where a ticket or an
// exclusive sign with its label sits among them. Drawn the old way, the same segments need a run per walker
// and vehicle.
TEST_F(StreetSheetPiecesTest, BothSegmentsAreOneRunOfDraws) {
    for (const auto& c : app->dataManager->getCitiesForWorld()) {
        SCOPED_TRACE(c->name);
        int runs[2] = {0, 0}, submissions[2] = {0, 0}, allowed = 1;
        for (bool fromSheet : {false, true}) {
            useWindow(480, 320);
            StreetSegment::setPiecesFromStreetSheet(fromSheet);
            StreetLayer* s = openStreet(c->name);
            ASSERT_TRUE(s && s->isStreetLoaded());
            closePopups();
            for (const auto& seg : s->getSegments()) seg->spawnMoney();
            runFor(2);
            // Through the director's merger, as a frame is drawn.
            RunCounter counter;
            engine::DrawMerger merger(&counter);
            merger.beginFrame({0, 0, 0, 255});
            for (const auto& seg : s->getSegments()) {
                seg->visit(merger, seg->getParent()->nodeToWorldTransform());
                if (!fromSheet) continue;
                for (engine::Node* n : screentest::findAll<engine::Node>(seg.get())) {
                    auto* sp = dynamic_cast<engine::Sprite*>(n);
                    const bool interrupts = (sp && (sp->textureName() == "UI_ticket_icon.png" ||
                                                    sp->textureName() == "street_exclusive.png")) ||
                                            dynamic_cast<engine::Label*>(n);
                    allowed += interrupts ? 2 : 0;
                }
            }
            merger.flush();
            runs[fromSheet] = counter.runs;
            submissions[fromSheet] = counter.stats().drawCalls;
            engine::Texture::forgetUploadedTextures();
            s->removeFromParent();
        }
        EXPECT_LE(runs[1], allowed) << "old way: " << runs[0];
        EXPECT_LE(submissions[1], allowed) << "engine submissions, merged; the old way: " << submissions[0];
        EXPECT_GE(runs[0] - runs[1], 14) << "the walkers and vehicles join the street's run";
    }
}
