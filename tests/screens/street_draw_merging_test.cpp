// Every city's street frame comes out byte for byte the same whether the director joins
// consecutive draws of one texture or hands each to the renderer on its own.
#include <string>
#include <vector>

#include "../street/StreetFixture.h"

using namespace streettest;

namespace {

class StreetDrawMergingTest : public StreetTest {
  protected:
    struct Shot {
        std::vector<uint8_t> rgba;
        int submissions = 0;
    };
    Shot draw(bool merging) {
        auto& d = engine::Director::getInstance();
        d.setDrawMerging(merging);
        d.render();
        return {frame->readPixels(), frame->frameStats().submissions};
    }
};

}  // namespace

TEST_F(StreetDrawMergingTest, EveryCityStreetIsTheSameFrameWithMergingOnAndOff) {
    for (const auto& c : app->dataManager->getCitiesForWorld()) {
        StreetLayer* s = openStreet(c->name);
        ASSERT_TRUE(s && s->isStreetLoaded()) << c->name;
        closePopups();
        for (const auto& seg : s->getSegments()) seg->spawnMoney();
        runFor(2);
        ASSERT_TRUE(useRenderer());
        // Once to load and upload what the frame needs, twice so the copy caches are filled.
        draw(false);
        draw(false);
        Shot off = draw(false), on = draw(true);
        ASSERT_EQ(on.rgba.size(), off.rgba.size()) << c->name;
        size_t differing = 0;
        for (size_t i = 0; i < on.rgba.size(); ++i) differing += on.rgba[i] != off.rgba[i];
        EXPECT_EQ(differing, 0u) << c->name << ": bytes that differ";
        EXPECT_LT(on.submissions, off.submissions) << c->name;
        EXPECT_FALSE(screenshot("street_merged_" + c->name).empty());
        s->removeFromParent();
    }
}
