// The avatar's stacking rules: depths by item type, default clothing per skin tone, what a dress
// or a hair-replacing item suppresses, pets in front, back parts behind the body, T-shirts, the
// two set-ups' placement and the fades.
#include <algorithm>

#include "ScreenFixture.h"
#include "avatar/PlayerAvatar.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Player.h"
#include "engine/SpriteBatchNode.h"

using namespace screentest;

namespace {

// Builds an item without any saved data behind it. The style counts from 0: style 1 leads to a
// picture ending in _Colour02, style 9 of a T-shirt to design 10.
engine::RefPtr<Item> makeItem(const std::string& name, int type, int style = 0, int colour = 0) {
    auto item = engine::make<Item>();
    item->name = name;
    item->type = type;
    item->boughtStyle = style;
    item->colour = colour;
    return item;
}

// One picture of the clothing layer as the viewer sees the stack.
struct Layered {
    std::string frame;  // frame name, or the file of a whole-picture sprite
    int depth;          // depth in the clothing layer
    // Not owned. Dressing again rebuilds the pictures, so take a new stack after each change of
    // outfit.
    engine::Sprite* sprite;
};

// Every picture in the clothing layer, back to front (by depth, then arrival).
std::vector<Layered> stack(PlayerAvatar& avatar) {
    std::vector<engine::Node*> children;
    for (const auto& c : avatar.getClothingLayer()->getChildren()) children.push_back(c.get());
    // The sort has to be stable: two pairs of shoes share one depth, and only their arrival order
    // says which is in front.
    std::stable_sort(children.begin(), children.end(),
                     [](engine::Node* a, engine::Node* b) { return a->getZOrder() < b->getZOrder(); });
    std::vector<Layered> out;
    for (engine::Node* c : children) {
        if (auto* s = dynamic_cast<engine::Sprite*>(c)) {
            // A sprite placed directly in the layer, such as the body, may show a whole file and
            // then has no frame name, so its texture name identifies it. Its own children are not
            // listed, which is why a T-shirt's design has to be looked up through the shirt.
            out.push_back({s->frameName().empty() ? s->textureName() : s->frameName(), c->getZOrder(), s});
            continue;
        }
        // The other children are batch nodes. Their sprites are listed with the depth of the
        // batch, since that is what places them among the other pictures.
        for (const auto& g : c->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(g.get()))
                out.push_back({s->frameName(), c->getZOrder(), s});
    }
    return out;
}

// Position counted from the back, or -1 when the picture is not drawn. Tests use it both for
// presence and, by comparing two results, for who covers whom.
int indexOf(const std::vector<Layered>& st, const std::string& frame) {
    for (size_t i = 0; i < st.size(); ++i)
        if (st[i].frame == frame) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> frames(const std::vector<Layered>& st) {
    std::vector<std::string> out;
    for (const auto& l : st) out.push_back(l.frame);
    return out;
}

class AvatarTest : public ScreenTest {
  protected:
    // A saved player of skin tone `bodyType` and a dressing avatar on stage.
    PlayerAvatar& dressing(int bodyType, bool withStand = true) {
        // The player is created before the avatar is dressed because the skin tone is read from
        // the saved data. Tests that call this in a loop clear the previous player first.
        app->dataManager->createPlayer("Ann", bodyType, 0);
        avatar = engine::make<PlayerAvatar>();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(avatar->init());
        avatar->setupForDressing(withStand);
        scene->addChild(avatar);
        // The reference stays good until the next call, which puts a new avatar into the member.
        return *avatar;
    }
    // Item 1 is the hair, 2 the top, 3 the mouth make-up and 4 the pants. For these default items
    // the second argument of wornFrame() is the skin tone.
    std::string defaultFrame(int item, int bodyType) {
        return ItemPictures::wornFrame("Default_Item0" + std::to_string(item), bodyType);
    }
    engine::RefPtr<PlayerAvatar> avatar;
};

}  // namespace

// The depth lookup is static, so this test needs neither a scene nor a fixture.
TEST(AvatarLayers, DepthByTypeWithPetsInFront) {
    struct Case {
        int type;
        const char* name;
        int depth;
    };
    // Types 0 to 20 are known. Apart from type 8, which lies at 0, they take the depths 4 to 23
    // once each, so two different types among them never depend on arrival order. A type outside
    // that range falls back to 0 unless its name marks a pet.
    const Case cases[] = {
        {0, "Milan_devilish_Item01", 17},
        {1, "x", 15},
        {2, "x", 11},
        {3, "x", 4},
        {4, "x", 7},
        {5, "x", 8},
        {6, "x", 6},
        {7, "x", 14},
        {8, "x", 0},
        {9, "x", 10},
        {10, "x", 20},
        {11, "x", 19},
        {12, "x", 13},
        {13, "x", 12},
        {14, "x", 16},
        {15, "x", 5},
        {16, "x", 9},
        {17, "x", 23},
        {18, "x", 21},
        {19, "x", 22},
        {20, "x", 18},
        {21, "x", 0},
        {-1, "x", 0},
        {1000, "x", 0},
        // Pets by name, whatever their type.
        {17, "Newyork_pet_Item01", 23},
        {3, "Newyork_pet_Item04", 23},
        {0, "Xmas_christmas_pet_Item02", 23},
        {-5, "Xmas_christmas_pet_Item01", 23},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerAvatar::getLayerForType(c.type, c.name), c.depth) << c.type << " " << c.name;
    // Socks over shoes, the hat over the hair, a pet over the hat.
    EXPECT_GT(PlayerAvatar::getLayerForType(kItemSocks, ""), PlayerAvatar::getLayerForType(kItemShoe, ""));
    EXPECT_GT(PlayerAvatar::getLayerForType(kItemHat, ""), PlayerAvatar::getLayerForType(kItemHair, ""));
    // Both calls pass the hat type, so the name alone makes the difference.
    EXPECT_GT(PlayerAvatar::getLayerForType(kItemHat, "Newyork_pet_Item02"),
              PlayerAvatar::getLayerForType(kItemHat, "Paris_crazy_topic_Item05"));
}

TEST_F(AvatarTest, EmptyOutfitWearsTheDefaultsOfEverySkinTone) {
    for (int b = 0; b < ItemPictures::kBodyTypes; ++b) {
        SCOPED_TRACE(b);
        app->dataManager->clearPlayer();
        PlayerAvatar& a = dressing(b);
        a.dressForItems({});
        std::vector<Layered> st = stack(a);
        // The body and four defaults. This is fatal on failure because the first entry is read
        // below.
        ASSERT_EQ(st.size(), 5u);
        // Back to front: body, pants, top, mouth make-up, hair.
        EXPECT_EQ(frames(st),
                  (std::vector<std::string>{ItemPictures::bodyPicture(b), defaultFrame(4, b),
                                            defaultFrame(2, b), defaultFrame(3, b), defaultFrame(1, b)}));
        // The body sprite belongs to the same layer as the clothes and is ordered with them by
        // depth, which is what allows back parts to go behind it.
        EXPECT_EQ(st[0].sprite, a.getBodySprite());
        EXPECT_EQ(a.getBodySprite()->textureName(), ItemPictures::bodyPicture(b));
        EXPECT_EQ(st[0].depth, PlayerAvatar::kBodyDepth);
        // Every picture sits on the body, drawn whole and centred.
        for (const auto& l : st) {
            // This is the body's position at the small layout. Clothing pictures share it instead
            // of having offsets of their own, so they line up only if they are centred too.
            EXPECT_EQ(l.sprite->getPosition(), engine::Vec2(100, 146)) << l.frame;
            EXPECT_EQ(l.sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f)) << l.frame;
            EXPECT_NE(l.sprite->getTexture(), nullptr) << l.frame;
        }
        // One less than the stack, since the body is not counted among the item sprites.
        EXPECT_EQ(a.getItemSprites().size(), 4u);
        scene->removeChild(avatar.get());
    }
}

TEST_F(AvatarTest, WornItemsReplaceOnlyTheirOwnDefaults) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> items;
        std::vector<int> defaults;  // default items (1 hair, 2 top, 3 mouth, 4 pants) still drawn
    };
    // A dress removes both the default top and the default pants, while a top removes just the
    // top. The last two items are not given as hair, yet the default hair must go. Shoes have no
    // default to replace, so all four remain.
    const Case cases[] = {
        {"dress", {{"Paris_gown_town_Item01", kItemDress}}, {1, 3}},
        {"top", {{"Paris_belle_Item01", kItemTop}}, {1, 3, 4}},
        {"top and pants", {{"Paris_belle_Item01", kItemTop}, {"Paris_m_v_Item04", kItemPants}}, {1, 3}},
        {"dress over top",
         {{"Paris_belle_Item01", kItemTop}, {"Paris_gown_town_Item01", kItemDress}},
         {1, 3}},
        {"hair", {{"Milan_devilish_Item01", kItemHair}}, {2, 3, 4}},
        {"lipstick", {{"Paris_parfumerie_Item03", kItemMouthMakeup}}, {1, 2, 4}},
        {"shoes", {{"Paris_belle_Item04", kItemShoe}}, {1, 2, 3, 4}},
        {"sweet lady", {{"Tokyo_sweet_lady_Item01", 10}}, {2, 3, 4}},
        {"street chic", {{"Rio_street_chic_Item04", 16}}, {2, 3, 4}},
    };
    // One avatar is dressed again for each case, so a picture left over from the case before would
    // also fail the checks.
    PlayerAvatar& a = dressing(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::RefPtr<Item>> items;
        for (const auto& [name, type] : c.items) items.push_back(makeItem(name, type));
        a.dressForItems(items);
        std::vector<Layered> st = stack(a);
        // Checks each default both ways: those listed must be drawn and the others must be absent.
        for (int d = 1; d <= 4; ++d) {
            bool expected = std::count(c.defaults.begin(), c.defaults.end(), d) > 0;
            EXPECT_EQ(indexOf(st, defaultFrame(d, 2)) >= 0, expected) << "Default_Item0" << d;
        }
        for (const auto& [name, type] : c.items) {
            // For a bought item the second argument is the style, so 0 asks for the first colour
            // even though the avatar has skin tone 2.
            int i = indexOf(st, ItemPictures::wornFrame(name, 0));
            ASSERT_GE(i, 0) << name;
            EXPECT_EQ(st[static_cast<size_t>(i)].depth, PlayerAvatar::getLayerForType(type, name));
        }
        // None of these items has a back part, so each adds one sprite: the dress gives 1 + 2 = 3,
        // the shoes 1 + 4 = 5. In the case of a dress over a top both are still drawn, giving 2 +
        // 2 = 4.
        EXPECT_EQ(a.getItemSprites().size(), c.items.size() + c.defaults.size());
    }
}

TEST_F(AvatarTest, PetInFrontOfHatAndLaterOfOneTypeInFront) {
    PlayerAvatar& a = dressing(0);
    // The pet is given first and the socks last, so the pet can end up in front only through its
    // depth. The two pairs of shoes are equal in depth and test the arrival order.
    a.dressForItems({makeItem("Newyork_pet_Item01", 17), makeItem("Paris_crazy_topic_Item05", kItemHat),
                     makeItem("Paris_belle_Item04", kItemShoe, 0), makeItem("Paris_m_v_Item05", kItemShoe, 0),
                     makeItem("Newyork_daily_Item05", kItemSocks)});
    std::vector<Layered> st = stack(a);
    int pet = indexOf(st, "Newyork_pet_Item01_Colour01.png");
    int hat = indexOf(st, "Paris_crazy_topic_Item05_Colour01.png");
    int hair = indexOf(st, defaultFrame(1, 0));
    int shoe1 = indexOf(st, "Paris_belle_Item04_Colour01.png");
    int shoe2 = indexOf(st, "Paris_m_v_Item05_Colour01.png");
    int socks = indexOf(st, "Newyork_daily_Item05_Colour01.png");
    // A missing picture has index -1, which could slip through the comparisons below, so presence
    // is settled first.
    ASSERT_TRUE(pet >= 0 && hat >= 0 && hair >= 0 && shoe1 >= 0 && shoe2 >= 0 && socks >= 0);
    EXPECT_EQ(pet, static_cast<int>(st.size()) - 1);
    EXPECT_GT(hat, hair);
    EXPECT_GT(shoe2, shoe1);  // both drawn, the later one in front
    EXPECT_GT(socks, shoe2);
}

TEST_F(AvatarTest, BackPartDrawnBehindTheBodyFromTheSameTexture) {
    PlayerAvatar& a = dressing(1);
    // Style 1 selects the second colour, and the back picture has to follow it: both names carry
    // Colour02.
    a.dressForItems(
        {makeItem("Hawaii_aloha_Item02", kItemNecklace, 1), makeItem("Paris_belle_Item05", kItemBag)});
    std::vector<Layered> st = stack(a);
    int back = indexOf(st, "Hawaii_aloha_Item02_Colour02_Back.png");
    int front = indexOf(st, "Hawaii_aloha_Item02_Colour02.png");
    int body = indexOf(st, ItemPictures::bodyPicture(1));
    ASSERT_TRUE(back >= 0 && front >= 0 && body >= 0);
    EXPECT_EQ(st[static_cast<size_t>(back)].depth, PlayerAvatar::kBackPartDepth);
    EXPECT_LT(back, body);
    EXPECT_GT(front, body);
    // The front keeps the normal depth of a necklace; only the back part is moved behind the body.
    EXPECT_EQ(st[static_cast<size_t>(front)].depth, 15);
    EXPECT_EQ(st[static_cast<size_t>(back)].sprite->getPosition(), a.getBodySprite()->getPosition());
    // Two batch nodes on one texture.
    auto* frontBatch =
        dynamic_cast<engine::SpriteBatchNode*>(st[static_cast<size_t>(front)].sprite->getParent());
    auto* backBatch =
        dynamic_cast<engine::SpriteBatchNode*>(st[static_cast<size_t>(back)].sprite->getParent());
    ASSERT_TRUE(frontBatch && backBatch);
    // A batch node has a single depth, so one item that is both behind and in front of the body
    // needs two of them. They can still share the texture.
    EXPECT_NE(frontBatch, backBatch);
    EXPECT_EQ(frontBatch->getTexture(), backBatch->getTexture());
    // No back picture for an item without a back part.
    EXPECT_EQ(indexOf(st, "Paris_belle_Item05_Colour01_Back.png"), -1);
    // Items, back and front, in creation order, then the defaults.
    ASSERT_GE(a.getItemSprites().size(), 3u);
    // The list follows creation, not depth: the front comes before its back part although it is
    // drawn later.
    EXPECT_EQ(a.getItemSprites()[0]->frameName(), "Hawaii_aloha_Item02_Colour02.png");
    EXPECT_EQ(a.getItemSprites()[1]->frameName(), "Hawaii_aloha_Item02_Colour02_Back.png");
}

TEST_F(AvatarTest, TShirtTintedWithItsDesignUntintedOnTop) {
    PlayerAvatar& a = dressing(0);
    // Style 9 chooses the design and not a colour picture, so the shirt's frame name has no Colour
    // suffix. The colour 0xFF0000 becomes the tint 255, 0, 0.
    a.dressForItems({makeItem("Newyork_t-shirt_style_02", kItemTop, 9, 0xFF0000)});
    std::vector<Layered> st = stack(a);
    int shirt = indexOf(st, "Newyork_t-shirt_style_02.png");
    ASSERT_GE(shirt, 0);
    engine::Sprite* s = st[static_cast<size_t>(shirt)].sprite;
    EXPECT_EQ(st[static_cast<size_t>(shirt)].depth, 7);
    EXPECT_EQ(s->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(s->getPosition(), a.getBodySprite()->getPosition());
    // The design is a child of the shirt, so it moves with it and is drawn over it without a depth
    // of its own in the clothing layer.
    ASSERT_EQ(s->getChildren().size(), 1u);
    auto* design = dynamic_cast<engine::Sprite*>(s->getChildren()[0].get());
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->textureName(), "Newyork_t-shirt_design_10.png");
    // White means no tint: the shirt's red must not reach the design.
    EXPECT_EQ(design->getColor(), (engine::Color3B{255, 255, 255}));
    // A child's position is measured from the lower left corner of its parent, so half the content
    // size is the middle of the shirt.
    EXPECT_EQ(design->getPosition(),
              engine::Vec2(s->getContentSize().width / 2, s->getContentSize().height / 2));
    EXPECT_EQ(indexOf(st, defaultFrame(2, 0)), -1);  // the shirt is the top
}

TEST_F(AvatarTest, RedressingRebuildsEverythingAndLogs) {
    PlayerAvatar& a = dressing(4);
    a.dressForItems({makeItem("Paris_gown_town_Item01", kItemDress)});
    // The same outfit a second time: if the first set of pictures stayed, the stack would hold
    // more than four.
    a.dressForItems({makeItem("Paris_gown_town_Item01", kItemDress)});
    EXPECT_EQ(stack(a).size(), 4u);  // body, dress, hair, mouth
    EXPECT_EQ(a.getItemSprites().size(), 3u);
    EXPECT_TRUE(log.contains("#DBG_AVATAR: updateClothing"));
    EXPECT_TRUE(log.contains("#DBG_AVATAR: updating item 0, name: 'Paris_gown_town_Item01' of type 5"));
    EXPECT_TRUE(log.contains("#DBG_AVATAR: item sprite: Paris_gown_town_Item01_Colour01.png"));
    // The saved outfit (empty) brings the defaults back.
    a.dressForPlayer();
    // The dress is gone and nothing replaces it, so all four defaults return, including the top
    // and pants it had suppressed.
    EXPECT_EQ(a.getItemSprites().size(), 4u);
    EXPECT_GE(indexOf(stack(a), defaultFrame(2, 4)), 0);
}

TEST_F(AvatarTest, BrokenInputDrawsSafely) {
    PlayerAvatar& a = dressing(0);
    // There is no body picture for this value; the avatar is expected to fall back to the first
    // skin tone.
    app->dataManager->getThePlayer()->bodyType = 17;  // a corrupt save
    // A null entry, an unknown name with an unknown type, and an empty name with a negative type.
    // None of them may stop the rest of the dressing, so the default hair must still appear.
    a.dressForItems({nullptr, makeItem("No_such_item_Item01", 99), makeItem("", -3)});
    std::vector<Layered> st = stack(a);
    EXPECT_EQ(a.getBodySprite()->textureName(), ItemPictures::bodyPicture(0));
    EXPECT_GE(indexOf(st, defaultFrame(1, 0)), 0);
    // Without a saved player the avatar still dresses, as skin tone 1.
    app->dataManager->clearPlayer();
    auto lone = engine::make<PlayerAvatar>();
    ASSERT_TRUE(lone->init());
    // This avatar is dressed without being added to the scene, so dressing must not rely on a
    // parent.
    lone->setupForDressing(false);
    lone->dressForPlayer();
    EXPECT_EQ(lone->getBodySprite()->textureName(), ItemPictures::bodyPicture(0));
}

TEST_F(AvatarTest, SetUpsPlaceStandShadowAndBody) {
    struct Case {
        float w, h;
        bool stand;
        engine::Vec2 base, body;
    };
    // The large layout doubles the 480 by 320 one to 960 by 640 and centres it in 1024 by 768,
    // which leaves margins of 32 and 64. The body at 100, 146 therefore lands at 232, 356.
    const Case cases[] = {
        {480, 320, true, {108, 30}, {100, 146}},
        {480, 320, false, {102, 40}, {100, 146}},
        {1024, 768, true, {108 * 2 + 32, 30 * 2 + 64}, {100 * 2 + 32, 146 * 2 + 64}},
        {1024, 768, false, {102 * 2 + 32, 40 * 2 + 64}, {100 * 2 + 32, 146 * 2 + 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + (c.stand ? " stand" : " shadow"));
        // The size is set before the avatar is set up, since the set-up computes the positions
        // from it.
        useWindow(c.w, c.h);
        app->dataManager->clearPlayer();
        PlayerAvatar& a = dressing(0, c.stand);
        a.dressForPlayer();
        // Stand or shadow first, clothing layer second. The body and clothes are inside that layer
        // and not direct children.
        ASSERT_EQ(a.getChildren().size(), 2u);
        auto* base = dynamic_cast<engine::Sprite*>(a.getChildren()[0].get());
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->textureName(), c.stand ? "charcreate_stand.png" : "character_shadow.png");
        EXPECT_EQ(base->getPosition(), c.base);
        EXPECT_EQ(a.getChildren()[1].get(), a.getClothingLayer());
        EXPECT_EQ(a.getClothingLayer()->getZOrder(), 1);
        EXPECT_LT(base->getZOrder(), 1);
        EXPECT_EQ(a.getBodySprite()->getPosition(), c.body);
        for (const auto& s : a.getItemSprites()) EXPECT_EQ(s->getPosition(), c.body);

        // Character creation on the same avatar drops the dressing entirely.
        a.setupForCharCreate(3, c.stand);
        // From here the clothing layer is gone and the body is a direct child of the avatar, so
        // the checks below no longer go through the layer.
        EXPECT_EQ(a.getClothingLayer(), nullptr);
        ASSERT_EQ(a.getChildren().size(), 2u);
        auto* base2 = dynamic_cast<engine::Sprite*>(a.getChildren()[0].get());
        EXPECT_EQ(base2->textureName(), c.stand ? "charcreate_stand.png" : "character_shadow.png");
        // Character creation places by a fraction of the window width and a fixed height. At width
        // 480 the stand is at 244, the shadow at 238 and the body at 236; the heights stay the
        // same in the large window.
        EXPECT_EQ(base2->getPosition(), c.stand ? engine::Vec2(c.w * 0.50833333333333f, 45)
                                                : engine::Vec2(c.w * 0.49583333333333f, 55));
        EXPECT_EQ(a.getChildren()[1].get(), a.getBodySprite());
        EXPECT_EQ(a.getBodySprite()->textureName(), "charcreate_default04.png");
        // Anchored at the middle of its bottom edge, so the position is where the figure stands
        // and not its centre as in dressing.
        EXPECT_EQ(a.getBodySprite()->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
        EXPECT_EQ(a.getBodySprite()->getPosition(), engine::Vec2(c.w * 0.49166666666667f, 51));
        // Again, with another skin tone: still one stand and one body.
        a.setupForCharCreate(5, c.stand);
        // A second set-up must replace the pictures of the first instead of adding to them.
        EXPECT_EQ(a.getChildren().size(), 2u);
        EXPECT_EQ(a.getBodySprite()->textureName(), "charcreate_default06.png");
    }
}

TEST_F(AvatarTest, FadesReachEveryPictureAndLastTwiceAsLongWhenLarge) {
    for (float w : {480.0f, 1024.0f}) {
        SCOPED_TRACE(w);
        useWindow(w, w == 480 ? 320 : 768);
        app->dataManager->clearPlayer();
        PlayerAvatar& a = dressing(0);
        // The necklace has a back part, so the fade must reach sprites in batch nodes on both
        // sides of the body.
        a.dressForItems({makeItem("Hawaii_aloha_Item02", kItemNecklace)});
        const float scale = w == 480 ? 1.0f : 2.0f;
        a.fadeOut(0.5f);
        // Stops a tenth of a second before the end: at 0.4 of 0.5 seconds when small, 0.9 of 1.0
        // when large. A fade that ignored the layout would already be over in the large window and
        // fail here.
        runFor(0.5 * scale - 0.1);
        for (const auto& s : a.getItemSprites()) EXPECT_GT(s->getOpacity(), 0);
        runFor(0.1);
        for (const auto& s : a.getItemSprites()) EXPECT_EQ(s->getOpacity(), 0) << s->frameName();
        EXPECT_EQ(a.getChildren()[0]->getOpacity(), 0);  // the stand
        a.fadeIn(0.25f);
        runFor(0.25 * scale);
        for (const auto& s : a.getItemSprites()) EXPECT_EQ(s->getOpacity(), 255);

        // Character creation: the stand and the body.
        a.setupForCharCreate(2, true);
        a.fadeOut(0.3f);
        runFor(0.3 * scale);
        // The clothing layer no longer exists, so the direct children are all there is to fade.
        for (const auto& c : a.getChildren()) EXPECT_EQ(c->getOpacity(), 0);
        scene->removeChild(avatar.get());
    }
}
