// The photoshoot: backdrop names, one-backdrop cities, the slide with its damped wobble in 16-bit
// textures (three sprites at most), the help text moving away once, the receipt, the capture
// (what is hidden, the picture at the window's pixel size and equal to the screen, safe names
// that never overwrite), the save and mail answers with their popups, the photo challenge once
// per visit and only after a success; screenshots of backdrops, the receipt both ways and the
// frame at both window sizes and in three languages.
#include <sys/stat.h>

#include <fstream>

#include "ScreenFixture.h"
#include "SubScreenFixture.h"
#include "app/MessagePopup.h"
#include "avatar/PhotoshootLayer.h"
#include "avatar/PlayerAvatar.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/GameDatabase.h"
#include "data/Item.h"
#include "data/Lumo_I18n.h"
#include "data/Player.h"
#include "data/ResourceAudit.h"
#include "data/Shop.h"

using namespace screentest;

namespace {

// Reads the whole file into memory and decodes it. A file that is absent or has no bytes gives an
// empty image instead of reaching the decoder, so a caller has to check empty() before it compares
// pixels.
engine::Image readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return engine::Image();
    return engine::decodePng(bytes.data(), bytes.size(), path);
}

// The share of the pixels of a region (fractions of the picture, y from the top) within 12 of
// the colour on every channel.
double shareNear(const engine::Image& image, float x0, float y0, float x1, float y1, uint32_t rgb) {
    // The fractions are cut down to whole pixels; the left and top edges belong to the region and
    // the right and bottom ones do not. On a picture 480 wide, 0.42 to 0.55 covers the columns 201
    // to 263.
    const int ax = static_cast<int>(x0 * image.width()), bx = static_cast<int>(x1 * image.width());
    const int ay = static_cast<int>(y0 * image.height()), by = static_cast<int>(y1 * image.height());
    int near = 0, all = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            // The pixel keeps red in its top byte and alpha in its lowest, while rgb is 0xRRGGBB,
            // hence shifts that differ by 8. Each channel becomes an int before the subtraction,
            // as an unsigned difference below zero would wrap to a huge value.
            const uint32_t p = image.pixelAt(x, y);
            const int d[3] = {int((p >> 24) & 0xff) - int((rgb >> 16) & 0xff),
                              int((p >> 16) & 0xff) - int((rgb >> 8) & 0xff),
                              int((p >> 8) & 0xff) - int(rgb & 0xff)};
            // Adds 1 only when all three channels fit. Against white, 255, a channel passes from
            // 243 up.
            near += std::abs(d[0]) <= 12 && std::abs(d[1]) <= 12 && std::abs(d[2]) <= 12;
            ++all;
        }
    // A region too small to hold one pixel gives 0 and avoids a division by zero.
    return all ? double(near) / all : 0;
}

// Each test begins with the player Ann in Paris and no photoshoot open. Tests call open() for the
// layer, then drive it by taps, direct calls and runFor, which moves time on. What has to be true
// when the layer opens, such as the outfit, the city or a challenge, is set up before open().
class PhotoshootTest : public SubScreenTest {
  protected:
    void SetUp() override {
        SubScreenTest::SetUp();
        dm()->createPlayer("Ann", 1, 0);
        chooseCity("Paris");
    }
    void TearDown() override {
        // Lets go of the layer before the base fixture takes down what the layer was opened in.
        photo = nullptr;
        SubScreenTest::TearDown();
    }

    // Chooses by position in the current world's list, since userChoseCity takes an index. An
    // unknown name records a failure and returns -1 without stopping the test; a fatal ASSERT
    // cannot be used in a function that returns a value.
    int chooseCity(const std::string& name) {
        const auto& cities = dm()->getCitiesForWorld();
        for (size_t i = 0; i < cities.size(); ++i)
            if (cities[i]->name == name) {
                dm()->userChoseCity(static_cast<int>(i));
                return static_cast<int>(i);
            }
        ADD_FAILURE() << "no city " << name;
        return -1;
    }

    // Buys an item of a category she does not wear yet at `price` and puts it on.
    void wearItemCosting(int price) {
        // Goes through the shops until one item fits, so it relies on no particular item name. Its
        // fatal checks end only this helper; the calling test still runs on.
        const auto& shops = dm()->getShopsForCurrentCity();
        for (int s = 0; s < static_cast<int>(shops.size()); ++s) {
            if (shops[s]->shoptype != kShopRegular) continue;
            dm()->userChoseShop(s);
            const auto& items = dm()->getItemsForCurrentShop();
            for (int i = 0; i < static_cast<int>(items.size()); ++i) {
                // Dresses, tops and pants count as taken from the start, and so does every
                // category she is wearing. A second call therefore adds to the outfit without
                // replacing the first item: 700 and then 800 are expected to total 1500.
                bool taken = items[i]->type == kItemDress || items[i]->type == kItemTop ||
                             items[i]->type == kItemPants;
                for (const auto& worn : dm()->getWearingItems())
                    taken = taken || worn->type == items[i]->type;
                // An index of 0 or more means she owns the item already in some style, so it is
                // passed over.
                if (taken || dm()->doesUserOwnItemInAnyStyle(items[i]->name) >= 0) continue;
                // Her money grows by the price first, so the purchase can be paid whatever she had
                // before.
                setMoney(dm()->getThePlayer()->money + price);
                ASSERT_EQ(dm()->userBoughtItem(i, 0, price, -1), DataManager::kBuyOk);
                // The item just bought is taken to be the last of the bought ones, hence size
                // minus 1.
                ASSERT_TRUE(dm()->addItemToOutfit(static_cast<int>(dm()->getBoughtItems().size()) - 1));
                return;
            }
        }
        FAIL() << "nothing left to wear";
    }

    // A photograph challenge in the day's set with `target`.
    Challenge* photoChallenge(int target) {
        // The challenge goes through userStartedChallenge like one she took up herself. The
        // pointer returned is the last entry of the started list, not the local object, so the
        // test watches the one that the game will complete; the caller does not own it.
        auto c = engine::make<Challenge>();
        c->challengeType = kChallengePhotographOutfit;
        c->outfitCostToPhotograph = target;
        c->reward = 10;
        c->player = dm()->getThePlayer();
        dm()->userStartedChallenge(c.get());
        return dm()->getStartedChallenges().back().get();
    }

    // Replaces the layer held in photo, so a reference from an earlier open() should not be used
    // after the next one. The 1.5 seconds are enough for the controls to be on when it returns.
    PhotoshootLayer& open() {
        photo = PhotoshootLayer::makeLoading();
        openOverStreet(photo, 1.5);
        return *photo;
    }

    // The gallery answers stored (or not); a renderer is in place for the capture.
    void saveAndWait(bool stored) {
        host->answer("storeScreenshot", std::string(stored ? dir + "/stored.png" : ""));
        screenshot("photoshoot_before_capture");
        tap(findItem(photo.get(), PhotoshootLayer::kSaveTag));
        // Half a second covers the capture and the gallery's answer, so the popup and the
        // picture's path can be checked as soon as this returns.
        runFor(0.5);
    }
    // Presses close as the player would. Closing may bring up the next popup: after a success that
    // completes a challenge, the reward follows, and a second call is needed to free the controls.
    void closePopup() {
        ASSERT_TRUE(photo->getPopup());
        photo->popupCloseButtonPressed();
    }

    // Keeps the open layer alive while a test works through the plain reference that open() gave
    // it.
    engine::RefPtr<PhotoshootLayer> photo;
};

TEST(PhotoshootNames, BackdropStemsCountFromOneWithTwoDigitsUpToNine) {
    struct Case {
        int index;
        const char* stem;
    };
    // The index counts from 0 and the file number from 1, so index 8 gives 09 and index 9 gives
    // 10. The cases sit on both sides of the step where the padding zero goes away.
    for (const Case& c : {Case{0, "Paris_bg01"}, Case{7, "Paris_bg08"}, Case{8, "Paris_bg09"},
                          Case{9, "Paris_bg10"}, Case{10, "Paris_bg11"}}) {
        const auto names = PhotoshootLayer::backdropNames("Paris", c.index);
        EXPECT_EQ(names.plist, std::string(c.stem) + ".plist");
        EXPECT_EQ(names.texture, std::string(c.stem) + ".pvr.ccz");
        EXPECT_EQ(names.frame, std::string(c.stem) + ".png");
    }
}

// Only the first mark of each kind is replaced, the address serves both as the link's target and
// as its text, and the opening paragraph tag is put in front without a closing one.
TEST(PhotoshootNames, EmailBodyReplacesTheFirstNameAndLinkMarks) {
    const std::string url = "https://apps.example/app/id1";
    EXPECT_EQ(PhotoshootLayer::emailBody("See [%1$name] at [%2$url]!", "Ann", url),
              "<p>See Ann at <a href=\"" + url + "\">" + url + "</a>!");
    EXPECT_EQ(PhotoshootLayer::emailBody("Only [%1$name], twice [%1$name]", "Ann", url),
              "<p>Only Ann, twice [%1$name]")
        << "a body without the link mark keeps just the name replaced";
    EXPECT_EQ(PhotoshootLayer::emailBody("Plain", "Ann", url), "<p>Plain");
}

TEST(PhotoshootNames, TamperedNamesNeverMakeAPath) {
    const std::time_t when = 1767225600;  // the stamp itself depends on the local zone
    // A step up a folder, a separator, a control character, a name far too long, dots alone and no
    // name: each has to come out as one usable file name.
    for (const std::string& name : {std::string("../x"), std::string("a/b"), std::string("a\x01z"),
                                    std::string(300, 'n'), std::string("..."), std::string("")}) {
        const std::string title = PhotoshootLayer::pictureTitle(name, when);
        EXPECT_EQ(title.find('/'), std::string::npos) << name;
        EXPECT_EQ(title.find(".."), std::string::npos) << name;
        // The cast matters where char is signed: a byte of 0x80 or more would turn negative there
        // and fail the comparison.
        for (char ch : title) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << name;
        // The name may fill at most 64 characters and the rest of the title at most 15, so the 300
        // letters have to be cut.
        EXPECT_LE(title.size(), 64u + 15u) << "the name part is bounded";
    }
    // Only the beginning is compared, because the stamp after it changes with the time zone. The
    // slash turns into an underscore, and a second underscore divides the name from the stamp.
    EXPECT_EQ(PhotoshootLayer::pictureTitle("a/b", when).substr(0, 4), "a_b_");
    EXPECT_EQ(PhotoshootLayer::pictureTitle("", when).substr(0, 6), "photo_") << "never an empty name part";
    EXPECT_EQ(PhotoshootLayer::totalCostText(12345), "$12345") << "no thousands separators";
}

TEST_F(PhotoshootTest, EntryShowsTheFirstBackdropInSixteenBitWithTheAvatarAndTheTotal) {
    wearItemCosting(700);
    wearItemCosting(800);
    PhotoshootLayer& p = open();
    EXPECT_TRUE(p.getControlsOn());
    EXPECT_EQ(p.backgroundIndex, 0);
    EXPECT_TRUE(log.contains("#DBG_PHOTOSHOOT: plist is 'Paris_bg01.plist'"));
    EXPECT_TRUE(log.contains("#DBG_PHOTOSHOOT: texture is 'Paris_bg01.pvr.ccz'"));
    EXPECT_TRUE(log.contains("#DBG_PHOTOSHOOT: sprite is 'Paris_bg01.png'"));
    // All three sprites must be loaded on entry, though only one is shown. The hidden ones need
    // their textures as well.
    int visible = 0;
    for (const auto& s : p.backgroundSprites) {
        ASSERT_TRUE(s && s->getTexture());
        EXPECT_EQ(s->getTexture()->getPixelFormat(), engine::PixelFormat::RGB565);
        visible += s->isVisible();
    }
    EXPECT_EQ(visible, 1);
    // The 16-bit format is a global default that is switched for the backdrops alone. Left in
    // place, it would also apply to textures loaded later.
    EXPECT_EQ(engine::Texture::defaultPixelFormat(), engine::PixelFormat::RGBA8888)
        << "restored after loading";
    // 700 plus 800: what she paid counts, and the clothes she had on at the start add nothing.
    EXPECT_EQ(p.getTotalCostInt(), 1500);
    EXPECT_TRUE(findLabel(&p, "$1500"));
    EXPECT_TRUE(findLabel(&p, text("Total_Price")));
    EXPECT_TRUE(findSprite(p.avatar.get(), "charcreate_stand.png")) << "on her stand";
    EXPECT_FLOAT_EQ(p.avatar->getPositionX(), 0.27f * 480);
    EXPECT_TRUE(p.helpVisible);
    EXPECT_FALSE(p.frameSprite->isVisible());
    bool camera = false;
    for (const auto& call : audio->callsOf("playEffect")) camera = camera || call.file == "camera.wav";
    EXPECT_TRUE(camera) << "the camera sound when the curtain opens";
}

TEST_F(PhotoshootTest, ASlideWobblesIntoPlaceWithThreeSpritesAndTheHelpMovesAwayOnce) {
    PhotoshootLayer& p = open();
    const float W = 480, H = 320;
    const float helpY = p.helpLabel->getPositionY();
    // A real touch from x 400 to x 300, so the recognition of the swipe is tested along with the
    // slide.
    engine::Director::getInstance().dispatchTouchesBegan({{1, {400, 160}}});
    engine::Director::getInstance().dispatchTouchesEnded({{1, {300, 160}}});  // 100 to the left
    EXPECT_EQ(p.backgroundIndex, 10) << "swipeLeft goes back, wrapping to the last";
    EXPECT_FALSE(p.getControlsOn());
    // Slot 0 holds the backdrop that leaves, slot 1 the one that comes in and slot 2 the next in
    // the same direction. Going back from 0 among eleven gives 10 and then 9.
    EXPECT_EQ(p.backgroundSpriteIndex, (std::array<int, 3>{{0, 10, 9}}));
    // Counts the sprites by frame name during the slide, which shows that the old ones were reused
    // or removed: a leftover would make a fourth.
    int backdrops = 0;
    for (const auto& child : p.getChildren())
        if (auto* s = dynamic_cast<engine::Sprite*>(child.get()))
            backdrops +=
                s->getSpriteFrame() && s->getSpriteFrame()->getName().find("_bg") != std::string::npos;
    EXPECT_EQ(backdrops, 3);
    // First step: past the rest by 3 % of the width after 0.4 s; then settled.
    runFor(0.4);
    // The centre is 240 and the overshoot 14.4, so the sprite is near 225.6 now and near 254.4
    // after another 0.17 seconds, on the other side of its rest.
    EXPECT_NEAR(p.backgroundSprites[1]->getPositionX(), 0.5f * W - 0.03f * W, 1.0f);
    runFor(0.17);
    EXPECT_NEAR(p.backgroundSprites[1]->getPositionX(), 0.5f * W + 0.03f * W, 1.0f);
    runFor(0.4);
    // At rest the three stand one width apart, at -240, 240 and 720, so only the middle one is in
    // the window.
    EXPECT_NEAR(p.backgroundSprites[0]->getPositionX(), -0.5f * W, 0.01f);
    EXPECT_NEAR(p.backgroundSprites[1]->getPositionX(), 0.5f * W, 0.01f);
    EXPECT_NEAR(p.backgroundSprites[2]->getPositionX(), 1.5f * W, 0.01f);
    EXPECT_TRUE(p.getControlsOn());
    EXPECT_FALSE(p.helpVisible);
    runFor(1);
    // At 1.2 times the height, 384 of 320, the help text is above the top edge.
    EXPECT_FLOAT_EQ(p.helpLabel->getPositionY(), 1.2f * H);

    // Right: forward, the mirror; the help stays where it went.
    p.swipeRight();
    EXPECT_EQ(p.backgroundIndex, 0);
    // Checked before time moves on: the incoming backdrop starts a full width to the left, at
    // -240, and travels to the right.
    EXPECT_FLOAT_EQ(p.backgroundSprites[1]->getPositionX(), -0.5f * W);
    runFor(1);
    EXPECT_NEAR(p.backgroundSprites[0]->getPositionX(), 1.5f * W, 0.01f);
    EXPECT_NEAR(p.backgroundSprites[2]->getPositionX(), -0.5f * W, 0.01f);
    EXPECT_FLOAT_EQ(p.helpLabel->getPositionY(), 1.2f * H);
    (void)helpY;

    // A short drag is no swipe; a swipe during a slide is ignored.
    engine::Director::getInstance().dispatchTouchesBegan({{1, {300, 160}}});
    // Here the finger moves 50 points, which is too little, while the 100 points above were
    // enough.
    engine::Director::getInstance().dispatchTouchesEnded({{1, {350, 160}}});
    EXPECT_EQ(p.backgroundIndex, 0);
    // The second call comes while the first slide still runs. Were it accepted, the index would be
    // 2.
    p.swipeRight();
    p.swipeRight();
    EXPECT_EQ(p.backgroundIndex, 1);
}

TEST_F(PhotoshootTest, WithOneBackdropEverySwipeSlidesTheSameOneBackIn) {
    const auto& cities = dm()->getCitiesForWorld();
    int one = -1;
    // Any city with a single backdrop will do, and the last match is kept. It has to be chosen
    // before open(), as the layer shows the current city's backdrops.
    for (size_t i = 0; i < cities.size(); ++i)
        if (cities[i]->numPhotoBackgrounds == 1) one = static_cast<int>(i);
    ASSERT_GE(one, 0) << "the world has a city with one backdrop";
    dm()->userChoseCity(one);
    PhotoshootLayer& p = open();
    for (int step : {-1, +1}) {
        if (step < 0)
            p.swipeLeft();
        else
            p.swipeRight();
        EXPECT_EQ(p.backgroundIndex, 0);
        // With one backdrop both neighbours wrap round to index 0, so all three sprites show the
        // same picture and the slide still has something to bring in.
        EXPECT_EQ(p.backgroundSpriteIndex, (std::array<int, 3>{{0, 0, 0}}));
        for (const auto& s : p.backgroundSprites)
            EXPECT_EQ(s->getSpriteFrame()->getName(), cities[static_cast<size_t>(one)]->name + "_bg01.png");
        // The slide has to end first, otherwise the swipe of the next round would be ignored.
        runFor(1);
    }
}

TEST_F(PhotoshootTest, TheReceiptTucksAndRaisesWithThePinOrItselfAndNotWhileMoving) {
    PhotoshootLayer& p = open();
    const float h = p.receiptItem->getContentSize().height;
    // Tucking lowers the receipt by four fifths of its height, so the top fifth stays in view and
    // can be pressed.
    EXPECT_FLOAT_EQ(p.receiptTuckedY, -0.8f * h);
    tap(findItem(&p, PhotoshootLayer::kPinTag));
    EXPECT_TRUE(p.receiptTucked);
    EXPECT_FALSE(p.getControlsOn());
    p.receiptButtonPressed();  // ignored while it moves
    runFor(0.25);
    EXPECT_FLOAT_EQ(p.receiptMenu->getPositionY(), -0.8f * h);
    EXPECT_TRUE(p.getControlsOn());
    EXPECT_FALSE(p.helpVisible) << "the help text moves away after the receipt too";
    // The tap is given in the receipt's own coordinates. With 0.8 of the height below the window,
    // 0.9 lies in the middle of the strip that still shows; a tap at half height would miss the
    // window.
    tap(findItem(&p, PhotoshootLayer::kReceiptTag)->convertToWorldSpace({20, 0.9f * h}));
    runFor(0.25);
    EXPECT_FALSE(p.receiptTucked);
    EXPECT_FLOAT_EQ(p.receiptMenu->getPositionY(), 0);
}

TEST_F(PhotoshootTest, ThePictureIsTheScreenAtItsPixelSizeWithARaisedReceiptAndWithoutATuckedOne) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        // The street and the scene belong to the former window size, so they are let go before
        // open() is called under the new one.
        street = nullptr;
        app->gameScene = nullptr;
        for (bool tucked : {false, true}) {
            PhotoshootLayer& p = open();
            if (tucked) {
                p.receiptButtonPressed();
                // The receipt takes up to 0.25 seconds to move and ignores presses meanwhile, so
                // the run is a little longer.
                runFor(0.3);
            }
            host->answer("storeScreenshot", std::string(dir + "/stored.png"));
            screenshot("ignored");  // a renderer in place
            tap(findItem(&p, PhotoshootLayer::kSaveTag));
            // No time has passed since the tap, so the layer is still dressed for the capture: the
            // frame shown, the buttons and the help hidden. These checks and the comparison
            // screenshot have to come before the next runFor.
            EXPECT_TRUE(p.shotInProgress);
            EXPECT_FALSE(p.getControlsOn());
            EXPECT_TRUE(p.frameSprite->isVisible());
            for (int tag : {PhotoshootLayer::kSaveTag, PhotoshootLayer::kEmailTag, PhotoshootLayer::kBackTag,
                            PhotoshootLayer::kWardrobeTag, PhotoshootLayer::kPinTag})
                EXPECT_FALSE(findItem(&p, tag)->isVisible()) << tag;
            EXPECT_FALSE(p.helpLabel->isVisible());
            EXPECT_FALSE(p.helpShadow->isVisible());
            EXPECT_EQ(p.receiptItem->isVisible(), !tucked);
            const std::string shot =
                screenshot("photoshoot_capture_" + windowName() + (tucked ? "_tucked" : "_raised"));
            runFor(0.5);
            ASSERT_FALSE(p.lastPicturePath().empty());
            const engine::Image picture = readPng(p.lastPicturePath());
            const engine::Image screen = readPng(shot);
            ASSERT_FALSE(picture.empty()) << "a PNG that decodes";
            // Pixels are compared here, not points, because the two differ on a window with a
            // scale factor.
            const engine::Size px = engine::Director::getInstance().getWinSizeInPixels();
            EXPECT_EQ(picture.width(), static_cast<int>(px.width));
            EXPECT_EQ(picture.height(), static_cast<int>(px.height));
            // Fatal, because the loop below uses one index for both pictures and would read past
            // the end of a shorter one.
            ASSERT_EQ(picture.pixels().size(), screen.pixels().size());
            // The off-screen target blends in its own rounding: the same picture to within a few
            // levels on the edges of soft shapes, and opaque everywhere.
            int worst = 0;
            size_t transparent = 0;
            for (size_t i = 0; i < picture.pixels().size(); ++i) {
                worst = std::max(worst, std::abs(int(picture.pixels()[i]) - int(screen.pixels()[i])));
                // Every fourth byte is alpha. The comparison above allows small differences, so
                // full opacity is counted apart.
                if (i % 4 == 3) transparent += picture.pixels()[i] != 255;
            }
            EXPECT_LE(worst, 4) << "the picture is the screen";
            EXPECT_EQ(transparent, 0u);
            // The paper of a raised receipt is white; a tucked one leaves the backdrop.
            const engine::Size win = engine::Director::getInstance().getWinSize();
            const engine::Size rs = p.receiptItem->getContentSize();
            // The receipt stands in the lower left corner and y runs from the top here, hence 1
            // minus its share of the height. If it filled a quarter of the window, ry would be
            // 0.75 and the strip measured below would run from 0.775 to 0.825.
            const float rx = rs.width / win.width, ry = 1 - rs.height / win.height;
            const double paper = shareNear(picture, 0.2f * rx, ry + 0.1f * (1 - ry), 0.8f * rx,
                                           ry + 0.3f * (1 - ry), 0xFFFFFF);
            // The limits leave room between them: print on the paper lowers the share of white,
            // and a light backdrop raises it.
            if (tucked)
                EXPECT_LT(paper, 0.3) << windowName();
            else
                EXPECT_GT(paper, 0.6) << windowName();
            // The avatar's skin around her face.
            EXPECT_GT(shareNear(picture, 0.42f, 0.15f, 0.55f, 0.45f, 0xF3C9A5), 0.02)
                << "the avatar is in it";
            EXPECT_FALSE(p.shotInProgress);
            EXPECT_TRUE(p.getPopup());
            EXPECT_FALSE(p.getControlsOn()) << "until the popup closes";
            EXPECT_TRUE(p.receiptItem->isVisible());
            EXPECT_TRUE(findItem(&p, PhotoshootLayer::kSaveTag)->isVisible());
            closePopup();
            EXPECT_TRUE(p.getControlsOn());
            street->drop();
        }
    }
}

TEST_F(PhotoshootTest, TwoPicturesInOneSecondNeverShareAFileAndATamperedNameStaysInside) {
    dm()->getThePlayer()->name = "../../x";
    PhotoshootLayer& p = open();
    // The two saves follow each other so closely that their time stamps can be equal; the file
    // names have to differ even then.
    saveAndWait(true);
    const std::string first = p.lastPicturePath();
    closePopup();
    saveAndWait(true);
    const std::string second = p.lastPicturePath();
    closePopup();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    const std::string writable = engine::FileUtils::getInstance().getWritablePath();
    for (const std::string& path : {first, second}) {
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the path begins with the writable folder.
        EXPECT_EQ(path.rfind(writable, 0), 0u) << path;
        // The search starts right after that folder, so a slash left over from the player's name
        // would be found.
        EXPECT_EQ(path.find('/', writable.size()), std::string::npos) << "no folder below: " << path;
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << "both pictures are there: " << path;
    }
}

TEST_F(PhotoshootTest, SaveAnswersShowTheirPopupsAndOnlyASuccessChecksTheChallengeOnce) {
    // The outfit costs exactly the target, which has to be enough.
    wearItemCosting(150);
    Challenge* c = photoChallenge(150);
    PhotoshootLayer& p = open();
    const int money = dm()->getThePlayer()->money;

    saveAndWait(false);
    ASSERT_TRUE(p.getPopup());
    EXPECT_EQ(p.getPopup()->kind(), MessagePopup::Kind::LargeMessage);
    EXPECT_TRUE(findLabel(p.getPopup(), text("Photo_Save_Error_Title")));
    closePopup();
    EXPECT_FALSE(c->complete) << "a failed save completes nothing";
    // The one check of the visit must not be used up by a failure, or the successful save that
    // follows could not complete the challenge.
    EXPECT_FALSE(p.challengeChecked);
    EXPECT_EQ(dm()->getThePlayer()->money, money);

    saveAndWait(true);
    EXPECT_EQ(p.getPopup()->kind(), MessagePopup::Kind::Message);
    EXPECT_TRUE(findLabel(p.getPopup(), text("Photo_Save_Success_Title")));
    closePopup();
    // The challenge is looked at when the success message closes. The reward of 10 is already paid
    // while the reward popup is still open.
    EXPECT_TRUE(c->complete);
    EXPECT_EQ(dm()->getThePlayer()->money, money + 10);
    ASSERT_TRUE(p.getPopup());
    EXPECT_EQ(p.getPopup()->kind(), MessagePopup::Kind::Reward);
    EXPECT_FALSE(p.getControlsOn());
    closePopup();
    EXPECT_TRUE(p.getControlsOn());

    // A second save in the same visit checks nothing more, even with a new challenge open.
    Challenge* again = photoChallenge(100);
    saveAndWait(true);
    closePopup();
    EXPECT_FALSE(again->complete);
    EXPECT_EQ(dm()->getThePlayer()->money, money + 10);
    EXPECT_FALSE(p.getPopup());

    // The save holds it.
    GameDatabase db(dm()->getDBFilename().c_str());
    auto rows = db.query("SELECT complete FROM challenges WHERE challengeType = 4 ORDER BY pk");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "1");
    EXPECT_EQ(rows[1][0], "0");
}

TEST_F(PhotoshootTest, AnOutfitBelowTheTargetCompletesNothing) {
    wearItemCosting(100);
    Challenge* c = photoChallenge(120);
    PhotoshootLayer& p = open();
    saveAndWait(true);
    closePopup();
    // A successful save uses up the check even when the outfit, at 100 against 120, does not reach
    // the target.
    EXPECT_TRUE(p.challengeChecked);
    EXPECT_FALSE(c->complete);
    EXPECT_FALSE(p.getPopup());
}

TEST_F(PhotoshootTest, MailGoesBehindTheGateAndItsAnswersShowOrNot) {
    wearItemCosting(150);
    Challenge* c = photoChallenge(150);
    PhotoshootLayer& p = open();
    screenshot("ignored");
    tap(findItem(&p, PhotoshootLayer::kEmailTag));
    ASSERT_TRUE(p.getParentalGate());
    EXPECT_EQ(p.gateAction, TrendoraLayer::GateEmailPhoto);
    // The gate stands before the capture: until it is passed, no picture is handed to the gallery.
    EXPECT_TRUE(host->callsOf("storeScreenshot").empty());
    // Both answers have to be in place before the gate succeeds, because passing it starts the
    // capture and the mail follows from that.
    host->answer("storeScreenshot", std::string(dir + "/stored.png"));
    host->answer("sendEmailWithFile", true);
    p.parentalGateSuccceded();
    EXPECT_TRUE(log.contains("#DBG_PARENTAL: photoshootLayer parental gate succeeded"));
    EXPECT_TRUE(p.shotInProgress);
    runFor(0.5);
    auto mails = host->callsOf("sendEmailWithFile");
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(std::get<std::string>(mails[0].args[1]), text("Photo_Email_Title"));
    const std::string body = std::get<std::string>(mails[0].args[2]);
    EXPECT_EQ(body.rfind("<p>", 0), 0u);
    EXPECT_NE(body.find("Ann"), std::string::npos);
    EXPECT_NE(body.find("<a href=\"https://"), std::string::npos);
    ASSERT_TRUE(p.getPopup());
    EXPECT_TRUE(findLabel(p.getPopup(), text("Photo_Email_Success_Title")));
    closePopup();
    EXPECT_TRUE(c->complete);
    closePopup();  // the reward

    // Results other than 0 and 1 show nothing and give the screen back.
    for (int result : {2, -1}) {
        // The result is delivered at once, before the capture has had any time, and still has to
        // end the shot and hide the frame.
        p.takeScreenshotForEmail();
        p.screenshotEmailFinished(result);
        EXPECT_FALSE(p.getPopup()) << result;
        EXPECT_TRUE(p.getControlsOn()) << result;
        EXPECT_FALSE(p.shotInProgress);
        EXPECT_FALSE(p.frameSprite->isVisible());
        // Lets what the capture had scheduled run out, then delivers the result once more, so the
        // next round starts from a free screen.
        runFor(0.5);
        p.screenshotEmailFinished(result);
    }
    p.screenshotEmailFinished(0);
    ASSERT_TRUE(p.getPopup());
    EXPECT_TRUE(findLabel(p.getPopup(), text("Photo_Email_Error_Title")));
    closePopup();

    // The picture cannot be stored: no composer, and the screen is not left waiting.
    host->answer("storeScreenshot", std::string());
    // Earlier steps have sent mail too, so the number of calls is compared before and after
    // instead of with zero.
    const size_t composed = host->callsOf("sendEmailWithFile").size();
    p.takeScreenshotForEmail();
    runFor(0.5);
    EXPECT_EQ(host->callsOf("sendEmailWithFile").size(), composed);
    EXPECT_FALSE(p.shotInProgress);
    ASSERT_TRUE(p.getPopup());
    EXPECT_TRUE(findLabel(p.getPopup(), text("Photo_Email_Error_Title")));
}

TEST_F(PhotoshootTest, BackWardrobeAndTheBackKeyRouteThroughTheApplication) {
    PhotoshootLayer& p = open();
    tap(findItem(&p, PhotoshootLayer::kWardrobeTag));
    EXPECT_FALSE(p.getControlsOn());
    // The route goes through the closing curtain, so the street hears of it only after about a
    // second.
    runFor(1.2);
    EXPECT_EQ(street->toWardrobe, 1);
    EXPECT_FALSE(street->open);

    PhotoshootLayer& q = open();
    EXPECT_TRUE(findItem(&q, PhotoshootLayer::kWardrobeTag));
    tap(findItem(&q, PhotoshootLayer::kBackTag));
    runFor(1.2);
    EXPECT_EQ(street->leftPhotoshoot, 1);

    PhotoshootLayer& r = open();
    r.doBackKeyAction();
    runFor(1.2);
    // The back key counts in the same place as the back button, now twice, and the wardrobe count
    // stays at 1.
    EXPECT_EQ(street->leftPhotoshoot, 2);
    EXPECT_EQ(street->toWardrobe, 1);
    app->gameScene->currentLayer = nullptr;
}

TEST_F(PhotoshootTest, ScreenshotsOfBackdropsTheReceiptAndTheFrame) {
    wearItemCosting(250);
    for (const std::string& lang : audit::shippedLanguages()) {
        useLanguage(lang);
        for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
            useWindow(size.width, size.height);
            street = nullptr;
            app->gameScene = nullptr;
            PhotoshootLayer& p = open();
            const std::string name = std::string("photoshoot_") + windowName() + "_" + lang;
            const engine::Size win = engine::Director::getInstance().getWinSize();
            // Layout: the buttons inside the window, the help text centred at the top.
            for (int tag : {PhotoshootLayer::kSaveTag, PhotoshootLayer::kEmailTag, PhotoshootLayer::kBackTag,
                            PhotoshootLayer::kWardrobeTag}) {
                const engine::Rect box = findItem(&p, tag)->getBoundingBox();
                EXPECT_GE(box.minX(), 0) << tag;
                EXPECT_LE(box.maxX(), win.width) << tag;
                EXPECT_GE(box.minY(), 0) << tag;
                EXPECT_LE(box.maxY(), win.height) << tag;
            }
            EXPECT_LE(p.helpLabel->getBoundingBox().maxX(), win.width);
            EXPECT_GE(p.helpLabel->getBoundingBox().minX(), 0);
            EXPECT_LT(findItem(&p, PhotoshootLayer::kEmailTag)->getBoundingBox().maxX(),
                      findItem(&p, PhotoshootLayer::kSaveTag)->getBoundingBox().minX())
                << "mail and save side by side";
            // The first picture must really be written; the later ones are for looking at and are
            // not checked.
            ASSERT_FALSE(screenshot(name + "_bg01").empty());
            p.swipeRight();
            // Waits until the slide is over, because the controls are off while it runs.
            runFor(1);
            screenshot(name + "_bg02");
            p.receiptButtonPressed();
            runFor(0.3);
            screenshot(name + "_tucked");
            p.takeScreenshotForCameraRoll();
            // A tenth of a second is inside the capture, so the screenshot catches the frame while
            // it shows. The half second after it lets the capture end before the layer is dropped.
            runFor(0.1);
            screenshot(name + "_frame");
            runFor(0.5);
            street->drop();
        }
    }
    // The locale is global, so it goes back to English and the tests that run later do not start
    // in the last language of the loop.
    engine::Device::setLocale("en");
}

}  // namespace
