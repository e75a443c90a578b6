// Pictures of the street of every city at both layouts (fronts, passers-by, vehicles, a cash
// note, the HUD), the sale banner, and the map, challenge and allowance screens opened the way a
// player opens them; each shot also checks that what it shows is really on screen: the frame is
// not blank, the HUD sits inside the window, the banner's logo and arrow are not hidden.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../street/StreetFixture.h"
#include "app/MessagePopup.h"
#include "data/Lumo_I18n.h"
#include "data/ResourceAudit.h"
#include "engine/Device.h"
#include "street/ChallengeLayer.h"
#include "street/CitySelectLayer.h"
#include "street/CreditCardLayer.h"

using namespace streettest;
using screentest::findAll;
using screentest::findSprite;

namespace {

// A node's content box in window points (the axis-aligned box of its four corners).
engine::Rect windowRect(const engine::Node* n) {
    // The bounds start far outside any window, so the first corner replaces them. For a turned
    // node the box is larger than the picture itself, which matters where a changed-pixel count is
    // compared with the box's area.
    engine::Size s = n->getContentSize();
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (engine::Vec2 c : {engine::Vec2(0, 0), engine::Vec2(s.width, 0), engine::Vec2(0, s.height),
                           engine::Vec2(s.width, s.height)}) {
        engine::Vec2 w = n->convertToWorldSpace(c);
        minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Slack is how many points the inner box may stick out on each side. With the default 0.5, a left
// edge at -0.4 against a window starting at 0 passes and one at -0.6 fails.
bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack = 0.5f) {
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
           inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

// Whether every ancestor up to the scene is visible.
bool shown(const engine::Node* n) {
    // The walk begins with the node itself, so its own flag counts as well as those of its
    // parents.
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// One drawn picture, four bytes per pixel, rows stored top down. The default frame is empty, and
// that is what render() returns without a renderer. at() does not check its range: in a frame 480
// wide, x 10 and y 2 give byte (2 * 480 + 10) * 4 = 3880.
struct Frame {
    int w = 0, h = 0;
    float scale = 1;  // pixels per point
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Pixels that differ between two frames inside a window rectangle (points, y up), with their
// centre in points.
struct Difference {
    // The centre is set only when count is above zero, so look at count before using it.
    int count = 0;
    engine::Vec2 centre;
};
// Compares two frames pixel by pixel inside the rectangle and averages the positions of those that
// changed. The rectangle is in points and the frames in pixels, so it is scaled up on the way in
// and the centre is scaled down on the way out.
Difference difference(const Frame& a, const Frame& b, engine::Rect r) {
    Difference out;
    // Frames of different sizes cannot be compared and give a count of 0, which the callers' "more
    // than" checks then report as a failure.
    if (a.w != b.w || a.h != b.h || a.rgba.size() != b.rgba.size()) return out;
    // The range is cut to the frame so at() stays within the buffer, and its right end is
    // exclusive. At scale 2, a rectangle from 10.5 to 20 points covers pixel columns 21 to 39.
    int x0 = std::max(0, static_cast<int>(r.minX() * a.scale)),
        x1 = std::min(a.w, static_cast<int>(r.maxX() * a.scale));
    int y0 = std::max(0, static_cast<int>(r.minY() * a.scale)),
        y1 = std::min(a.h, static_cast<int>(r.maxY() * a.scale));
    double sx = 0, sy = 0;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // py counts up from the bottom while the rows are stored from the top, so the row is
            // turned over: in a frame 320 high, py 0 reads row 319.
            const uint8_t* p = a.at(px, a.h - 1 - py);
            const uint8_t* q = b.at(px, b.h - 1 - py);
            int dsum = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            // The change is summed over red, green and blue, and alpha is ignored. A shift of 8 in
            // each channel makes 24 and does not count; 9, 8 and 8 make 25 and do.
            if (dsum > 24) {
                ++out.count;
                sx += px, sy += py;
            }
        }
    if (out.count)
        out.centre = engine::Vec2(static_cast<float>(sx / out.count / a.scale),
                                  static_cast<float>(sy / out.count / a.scale));
    return out;
}

// The share of the frame taken by its most common colour (1 for a blank frame).
double commonestColourShare(const Frame& f) {
    // Takes every 16th pixel, sorts the colours so that equal ones lie together, and finds the
    // longest run. A frame of 480 by 320 gives 153600 / 16 = 9600 samples.
    std::vector<uint32_t> px;
    px.reserve(f.rgba.size() / 4 / 16 + 1);
    for (size_t i = 0; i + 3 < f.rgba.size(); i += 4 * 16)
        px.push_back((uint32_t(f.rgba[i]) << 16) | (uint32_t(f.rgba[i + 1]) << 8) | f.rgba[i + 2]);
    std::sort(px.begin(), px.end());
    size_t best = 0, run = 0;
    for (size_t i = 0; i < px.size(); ++i) {
        // For the sorted values 5, 5, 7 the run goes 1, 2, 1, so best is 2 and the share is two
        // thirds.
        run = (i > 0 && px[i] == px[i - 1]) ? run + 1 : 1;
        best = std::max(best, run);
    }
    // An empty frame counts as blank, so a scene that could not be drawn fails the callers' check
    // for a share under 0.5.
    return px.empty() ? 1.0 : static_cast<double>(best) / static_cast<double>(px.size());
}

// Adds measuring by pixels to the street fixture: a node's box says where it should be, and
// drawing the scene with and without it says whether it can be seen there. Window boxes, view()
// and the centres from difference() all use points with y up, so they can be compared directly;
// pixel counts must be set against an area times the scale squared.
class StreetShotsTest : public StreetTest {
  protected:
    // Draws the running scene without writing a file.
    Frame render() {
        Frame out;
        // Without a renderer the frame stays empty, so every pixel count made from it is 0.
        if (!useRenderer()) return out;
        auto& d = engine::Director::getInstance();
        // The scene has to be drawn before the pixels are read back. The scale comes from the
        // widths: a target 960 pixels wide for a window of 480 points gives 2.
        d.render();
        out.w = frame->targetWidth();
        out.h = frame->targetHeight();
        out.scale = static_cast<float>(out.w) / d.getWinSize().width;
        out.rgba = frame->readPixels();
        return out;
    }
    // How much of `node` shows: the pixels that change when it is hidden, over its window box.
    Difference showing(engine::Node* node) {
        // No time is run between the two draws, so walkers and vehicles do not move and add
        // differences of their own. A node hidden behind something else changes nothing and gives
        // 0.
        Frame with = render();
        node->setVisible(false);
        Frame without = render();
        // The node is left visible whatever it was before, so call this only for nodes that are
        // meant to show.
        node->setVisible(true);
        return difference(with, without, windowRect(node));
    }
    engine::Rect view() const {
        engine::Size w = engine::Director::getInstance().getWinSize();
        return engine::Rect(0, 0, w.width, w.height);
    }
    float pointsPerDesign() const { return GameApp::convertToiPadFloat(1); }
    // Every HUD text and button of the street lies inside the window.
    void expectHudInside(const std::string& what) {
        // Reads the fixture's own street member, so it checks the street opened last. The ASSERT
        // lines end only this helper; the calling test goes on after them.
        for (engine::Node* root : {static_cast<engine::Node*>(street->getBottomBar()),
                                   static_cast<engine::Node*>(street->getMoneyMenu())}) {
            ASSERT_NE(root, nullptr) << what;
            for (engine::MenuItem* m : findAll<engine::MenuItem>(root)) {
                // Buttons that are hidden, or have a hidden parent, may lie anywhere and are not
                // measured.
                if (!shown(m)) continue;
                EXPECT_TRUE(inside(windowRect(m), view(), 2)) << what << ": button " << m->getTag();
            }
        }
        ASSERT_NE(street->getMoneyLabel(), nullptr) << what;
        EXPECT_TRUE(inside(windowRect(street->getMoneyLabel()), view())) << what << ": money label";
    }
};

}  // namespace

// For each city and layout, moves the clock past the next sale time, then checks the banner first
// by boxes and then by pixels. The arrow is afterwards placed by hand for several shop positions,
// through the same static functions for angle and position, so the test does not depend on where
// the real shop stands.
TEST_F(StreetShotsTest, SaleBannerShowsTheShopLogoTheCountdownAndAnArrowTowardsTheShop) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        // The window is set before the street is opened, so the street is built for this layout.
        useWindow(size.width, size.height);
        for (const auto& c : app->dataManager->getCitiesForWorld()) {
            std::string at = c->name + " " + windowName();
            StreetLayer* s = openStreet(c->name);
            ASSERT_TRUE(s && s->saleNotifier) << at;
            // An open popup could lie over what is measured below and change both the pixel counts
            // and the saved picture.
            closePopups();
            SaleNotifier* n = s->saleNotifier.get();
            // The street's own rotating sale: its check starts one a second after its time.
            clock->set(s->getNextSaleTime() + 1);
            // Running 1.2 seconds leaves room for at least one turn of the check made once a
            // second.
            runFor(1.2);
            ASSERT_TRUE(s->isSaleActive()) << at;
            Shop* shop = s->getSaleShop();
            ASSERT_TRUE(shop && n->getShop() == shop) << at;
            float W = size.width, H = size.height;

            engine::Sprite* box = findSprite(n, "shop_sale_box.png");
            engine::Sprite* banner = findSprite(n, "shop_sale_banner.png");
            engine::Sprite* logo = findSprite(n, "sale_logo_" + shop->graphic);
            ASSERT_TRUE(box && banner && logo) << at;
            ASSERT_TRUE(logo->getTexture()) << at;
            engine::Rect boxAt = windowRect(box);
            // The allowance grows with the window: 0.03 of the height is 9.6 points at 320 and
            // about 23 at 768.
            EXPECT_TRUE(inside(boxAt, view(), 0.03f * H)) << at << ": the banner fits the window";
            EXPECT_LT(boxAt.size.height, 0.3f * H) << at << ": the banner leaves the street visible";
            // Beside the money display, not over it (both pictures have a clear rim of 2.5).
            auto rim = [&](engine::Rect r) {
                // The margin comes off all four sides, so width and height each lose it twice.
                float m = 2.5f * pointsPerDesign();
                return engine::Rect(r.minX() + m, r.minY() + m, r.size.width - 2 * m, r.size.height - 2 * m);
            };
            engine::Node* pill = findAll<engine::MenuItem>(s->getMoneyMenu()).front();
            EXPECT_FALSE(rim(boxAt).intersects(rim(windowRect(pill))))
                << at << ": the banner covers the money";
            EXPECT_TRUE(inside(windowRect(logo), boxAt)) << at << ": the logo sits on the box";
            // Logo and countdown are not covered by the banner over them.
            engine::Rect logoAt = windowRect(logo);
            // Being inside the box is not enough, because the banner is drawn over the logo. At
            // least 0.4 of the logo's area must change when it is hidden; a logo of 50 by 40
            // points at scale 2 needs more than 0.4 * 2000 * 4 = 3200 pixels.
            Difference logoShows = showing(logo);
            EXPECT_GT(logoShows.count,
                      0.4 * logoAt.size.width * logoAt.size.height * std::pow(render().scale, 2))
                << at << ": the logo is hidden";
            engine::Label* time = n->getTimeLabel();
            ASSERT_FALSE(time->getString().empty()) << at;
            EXPECT_TRUE(inside(windowRect(time), boxAt)) << at << ": the countdown sits on the box";
            EXPECT_GT(showing(time).count, 0) << at << ": the countdown is hidden";
            EXPECT_FALSE(screenshot("street_sale_" + c->name + "_" + windowName()).empty());

            // The arrow shows below or beside the box for a shop anywhere along the street, and
            // what shows of it lies towards the shop.
            engine::Sprite* arrow = n->getArrow();
            ASSERT_TRUE(arrow && arrow->getTexture()) << at;
            float arrowLength = arrow->getContentSize().height;
            // The middle, the two quarters, both edges, and shops several window widths off either
            // side.
            for (float shopX : {W / 2, 0.25f * W, 0.75f * W, 0.0f, W, -3.0f * W, 4.0f * W}) {
                // The position is worked out from the angle, so the angle comes first. No time is
                // run before the draws, so the arrow stays where it is put here.
                float a = SaleNotifier::arrowAngle({shopX, GameApp::convertToiPadFloat(86)}, W, H);
                arrow->setRotation(a);
                arrow->setPosition(SaleNotifier::arrowPosition(a, W, H));
                // Compared over the whole window instead of through showing(), which would look
                // only inside the arrow's own box.
                Frame with = render();
                arrow->setVisible(false);
                Frame without = render();
                arrow->setVisible(true);
                Difference d = difference(with, without, view());
                // The least visible area is worked out in points and turned into pixels by the
                // scale squared. For an arrow 60 long and 30 wide at scale 2 that is 12 * 5 * 4 =
                // 240 pixels.
                float scale = with.scale;
                // A fifth of the arrow's length, a sixth of its width across.
                EXPECT_GT(d.count, (arrowLength / 5) * (arrow->getContentSize().width / 6) * scale * scale)
                    << at << ": the arrow hides behind the box for a shop at x " << shopX;
                // The middle of the arrow's top edge, carried through its rotation. The visible
                // part must lie below this point and to the shop's side of it.
                engine::Vec2 pivot =
                    arrow->convertToWorldSpace({arrow->getContentSize().width / 2, arrowLength});
                // With nothing showing there is no centre to compare, and the check above has
                // already failed.
                if (d.count == 0) continue;
                // At a width of 480 the limits are 192 and 288: the shop at 120 must pull the
                // arrow left, the one at 360 right, and only the shop at 240 falls between and
                // must leave it centred.
                if (shopX < 0.4f * W) {
                    EXPECT_LT(d.centre.x, pivot.x) << at << ": points left for x " << shopX;
                } else if (shopX > 0.6f * W) {
                    EXPECT_GT(d.centre.x, pivot.x) << at << ": points right for x " << shopX;
                } else {
                    EXPECT_NEAR(d.centre.x, W / 2, 2 * pointsPerDesign()) << at;
                }
                EXPECT_LT(d.centre.y, pivot.y) << at;
            }
            // Taken off the scene before the next city's street is opened, so two streets never
            // lie over each other in a picture.
            s->removeFromParent();
        }
    }
    // Puts the small layout back after the last pass.
    useWindow(480, 320);
}

// Opens each city's street in both layouts, lets it run, and puts a cash note at a known place.
// Textures and walkers are checked on both segments, but being in view is asked only of at least
// one front and one walker, since much of the street lies outside the window.
TEST_F(StreetShotsTest, EveryCityStreetWithItsDaySceneAndHudAtBothLayouts) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        for (const auto& c : app->dataManager->getCitiesForWorld()) {
            std::string at = c->name + " " + windowName();
            StreetLayer* s = openStreet(c->name);
            ASSERT_TRUE(s && s->isStreetLoaded()) << at;
            closePopups();
            runFor(2);
            ASSERT_EQ(s->getSegments().size(), 2u) << at;

            // The segment under the middle of the window puts a cash note on the pavement there.
            StreetSegment* seg = nullptr;
            // Looks for the segment that spans 0.6 of the window's width, x 288 in a window of
            // 480. Should two segments meet exactly there, the later one is taken.
            for (const auto& g : s->getSegments()) {
                float left = g->convertToWorldSpace({0, 0}).x;
                float right = g->convertToWorldSpace({static_cast<float>(g->getWidth()), 0}).x;
                if (left <= 0.6f * size.width && right >= 0.6f * size.width) seg = g.get();
            }
            ASSERT_TRUE(seg) << at;
            seg->spawnMoney();
            engine::Sprite* note = seg->getCashNote();
            ASSERT_TRUE(note && note->getTexture()) << at;
            // Turns the window position into the segment's own coordinates. Only x is used; the
            // note keeps the height it was spawned at.
            engine::Vec2 spot = seg->convertToNodeSpace({0.6f * size.width, 0});
            note->setPosition(spot.x, note->getPositionY());
            runFor(1);

            int frontsInView = 0, walkersInView = 0;
            for (const auto& g : s->getSegments()) {
                for (const auto& f : g->getShopFronts()) {
                    EXPECT_TRUE(f->getTexture()) << at << ": front " << f->getTag();
                    frontsInView += windowRect(f.get()).intersects(view());
                }
                // A city without passer-by types must have no walkers at all; any other has seven
                // on each segment.
                EXPECT_EQ(g->getWalkers().size(), c->numNPCTypes > 0 ? 7u : 0u) << at;
                for (const auto& w : g->getWalkers()) {
                    EXPECT_FALSE(w->frameName().empty()) << at << ": a walker without its picture";
                    walkersInView += windowRect(w.get()).intersects(view());
                }
                // The Xmas street is not asked to have vehicles, so the rest of the loop is left
                // out for it.
                if (c->name == "Xmas") continue;
                ASSERT_TRUE(g->getFirstVehicle() && g->getSecondVehicle()) << at;
                EXPECT_TRUE(g->getFirstVehicle()->getTexture()) << at;
                EXPECT_TRUE(g->getSecondVehicle()->getTexture()) << at;
            }
            EXPECT_GE(frontsInView, 1) << at;
            EXPECT_GE(walkersInView, 1) << at;

            // The note shows above the bottom bar, not under it or under a front.
            engine::Rect noteAt = windowRect(note);
            EXPECT_TRUE(inside(noteAt, view())) << at;
            // Taken with everything visible; it supplies the scale for the note's area and the
            // picture for the blank check.
            Frame shot = render();
            Difference noteShows = showing(note);
            EXPECT_GT(noteShows.count, 0.3 * noteAt.size.width * noteAt.size.height * shot.scale * shot.scale)
                << at << ": the cash note is hidden";
            expectHudInside(at);
            EXPECT_LT(commonestColourShare(shot), 0.5) << at << ": a blank frame";
            EXPECT_FALSE(screenshot("street_day_" + c->name + "_" + windowName()).empty());
            s->removeFromParent();
        }
    }
    useWindow(480, 320);
}

// Taps the real map button, so the way from the bottom bar to the open map is tested together with
// the layout of what the map holds.
TEST_F(StreetShotsTest, TheMapOverTheStreetAtBothLayouts) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        std::string at = windowName();
        StreetLayer* s = openStreet("Newyork");
        ASSERT_TRUE(s) << at;
        closePopups();
        // The map button: the bottom bar's last.
        auto bar = findAll<engine::MenuItem>(s->getBottomBar());
        ASSERT_FALSE(bar.empty()) << at;
        tap(bar.back());
        runFor(1);
        auto* map = dynamic_cast<CitySelectLayer*>(s->citySelectLayer.get());
        ASSERT_TRUE(map && map->map) << at << ": the map button opens the map";
        EXPECT_TRUE(s->isPaused()) << at;
        engine::Rect mapAt = windowRect(map->map);
        EXPECT_TRUE(inside(mapAt, view())) << at;
        EXPECT_GT(mapAt.size.width, 0.8f * size.width) << at << ": the map fills the width";
        int cities = 0;
        for (engine::MenuItem* b : findAll<engine::MenuItem>(map->map)) {
            EXPECT_TRUE(inside(windowRect(b), mapAt, 2))
                << at << ": button " << b->getTag() << " off the map";
            // Tags 0 to 7 are the city buttons. Other buttons on the map must also lie on it but
            // are not counted.
            cities += b->getTag() >= 0 && b->getTag() < 8;
        }
        EXPECT_EQ(cities, 8) << at;
        engine::Node* plane = nullptr;
        for (engine::Sprite* sp : findAll<engine::Sprite>(map->map))
            if (sp->getTag() == CitySelectLayer::kPlaneTag) plane = sp;
        ASSERT_TRUE(plane) << at;
        // The city's button is found by the same index that names the city, and the centre of the
        // plane must fall within its box.
        engine::Rect here = windowRect(screentest::findItem(map->map, cityNamed("Newyork")));
        engine::Vec2 planeAt = screentest::centreOf(plane);
        EXPECT_TRUE(here.containsPoint(planeAt)) << at << ": the plane marks the city the player is in";
        // A map without new badges passes; the check covers only those that are there.
        for (engine::Sprite* sp : findAll<engine::Sprite>(map->map))
            if (sp->getTag() == CitySelectLayer::kNewBadgeTag) {
                EXPECT_TRUE(inside(windowRect(sp), view())) << at << ": a new badge off screen";
            }
        Frame shot = render();
        EXPECT_LT(commonestColourShare(shot), 0.5) << at;
        EXPECT_FALSE(screenshot("street_map_" + at).empty());
        s->removeFromParent();
    }
    useWindow(480, 320);
}

// Opens the challenges by the phone button and measures the page on show. The other pages are not
// held to the window here.
TEST_F(StreetShotsTest, TheChallengesFromTheStreetAtBothLayouts) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        std::string at = windowName();
        StreetLayer* s = openStreet("Paris");
        ASSERT_TRUE(s) << at;
        closePopups();
        auto buttons = findAll<engine::MenuItem>(s->getChallengeMenu());
        ASSERT_FALSE(buttons.empty()) << at;
        EXPECT_TRUE(inside(windowRect(buttons.front()), view())) << at;
        tap(buttons.front());
        runFor(1.5);
        // The cast gives null when nothing opened or another kind of layer did, and the check
        // below then stops the test.
        auto* layer = dynamic_cast<ChallengeLayer*>(s->challengeLayer.get());
        ASSERT_TRUE(layer && layer->cards && layer->description)
            << at << ": the phone button opens the challenges";
        EXPECT_TRUE(inside(windowRect(layer->description), view())) << at;
        engine::Layer* page = layer->cards->getPage(layer->cards->getCurrentScreen());
        ASSERT_TRUE(page) << at;
        int texts = 0;
        for (engine::Label* l : findAll<engine::Label>(page)) {
            // An empty label shows nothing, so it neither has to fit nor counts as one of the two
            // texts.
            if (l->getString().empty()) continue;
            ++texts;
            EXPECT_TRUE(inside(windowRect(l), view())) << at << ": '" << l->getString() << "' off screen";
        }
        EXPECT_GE(texts, 2) << at << ": the reward and the challenge's text";
        for (engine::MenuItem* b : findAll<engine::MenuItem>(layer)) {
            if (!shown(b)) continue;
            EXPECT_TRUE(inside(windowRect(b), view(), 2)) << at;
        }
        Frame shot = render();
        EXPECT_LT(commonestColourShare(shot), 0.5) << at;
        EXPECT_FALSE(screenshot("street_challenges_" + at).empty());
        s->removeFromParent();
    }
    useWindow(480, 320);
}

// Shows the allowance layer straight on the scene, without a street. The player is made once for
// both layouts, and both passes expect the same amounts.
TEST_F(StreetShotsTest, TheAllowanceAtBothLayouts) {
    app->dataManager->createPlayer("Ann", 1, 0);
    app->dataManager->getThePlayer()->money = 12345;
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        std::string at = windowName();
        auto layer = CreditCardLayer::makeLoading();
        ASSERT_TRUE(layer) << at;
        scene->addChild(layer);
        runFor(0.8);
        ASSERT_TRUE(layer->receipt) << at;
        engine::Rect receiptAt = windowRect(layer->receipt);
        EXPECT_TRUE(inside(receiptAt, view(), 2)) << at << ": the receipt stands on the bottom edge";
        for (engine::Label* l : findAll<engine::Label>(layer->receipt)) {
            engine::Rect r = windowRect(l);
            EXPECT_TRUE(inside(r, view())) << at << ": '" << l->getString() << "' off screen";
        }
        // Money before, allowance and new total: 12345 + 500 = 12845. The money must still be
        // 12345 when the second layout opens.
        for (const char* amount : {"$12345", "$500", "$12845"})
            EXPECT_NE(screentest::findLabel(layer->receipt, amount), nullptr) << at << " " << amount;
        auto buttons = findAll<engine::MenuItem>(layer->receipt);
        ASSERT_FALSE(buttons.empty()) << at;
        EXPECT_TRUE(inside(windowRect(buttons.front()), view(), 2)) << at << ": the OK button";
        engine::Sprite* card = findSprite(layer.get(), "credit_card.png");
        ASSERT_TRUE(card) << at;
        engine::Rect cardAt = windowRect(card);
        // The width of the card that lies within the window. A card from 300 to 560 in a window of
        // 480 shows 180 of its 260 points, more than the 130 needed.
        EXPECT_GT(std::min(cardAt.maxX(), size.width) - std::max(cardAt.minX(), 0.0f),
                  0.5f * cardAt.size.width)
            << at << ": most of the card shows";
        Frame shot = render();
        EXPECT_LT(commonestColourShare(shot), 0.5) << at;
        EXPECT_FALSE(screenshot("street_allowance_" + at).empty());
        layer->removeFromParent();
    }
    useWindow(480, 320);
}

// Picks a shop from the data instead of naming one, buys what its exclusive item asks for, and
// then looks for the sign on that shop's front. The purchases are made once and serve both
// layouts.
TEST_F(StreetShotsTest, TheExclusiveSignOverAFrontAtBothLayouts) {
    // The first shop of the world with an exclusive item; its collection bought.
    DataManager& dm = *app->dataManager;
    dm.createPlayer("Ann", 1, 0);
    std::string cityName;
    int shopIndex = -1;
    for (const auto& c : dm.getCitiesForWorld()) {
        // The search ends with the first shop that fits: the index stops this loop, and the break
        // below stops the one over the cities, so the index and the city name belong together.
        for (size_t i = 0; i < c->cityShops.size() && shopIndex < 0; ++i)
            for (const auto& item : c->cityShops[i]->shopItems)
                if (!item->collectionItems.empty() && c->cityShops[i]->shoptype == 0)
                    shopIndex = static_cast<int>(i);
        if (shopIndex >= 0) {
            cityName = c->name;
            break;
        }
    }
    ASSERT_GE(shopIndex, 0);
    // The city is chosen before the shop, because the shop index counts within that city's shops.
    dm.userChoseCity(cityNamed(cityName));
    Shop* shop = dm.userChoseShop(shopIndex);
    ASSERT_TRUE(shop);
    dm.getThePlayer()->money = 100000;
    for (const auto& item : shop->shopItems) {
        for (const auto& member : item->collectionItems) {
            // A collection names its members, while buying takes a position in the shop's list, so
            // each member is looked up by name. A result of 0 is expected from every purchase.
            for (size_t i = 0; i < shop->shopItems.size(); ++i) {
                if (shop->shopItems[i]->name != member->name) continue;
                EXPECT_EQ(dm.userBoughtItem(static_cast<int32_t>(i), 0, 1, 0), 0) << member->name;
            }
        }
    }
    // The sign depends on this, so a failure here points at the purchases and not at the drawing.
    ASSERT_TRUE(dm.findAvailableExclusiveItemInShop(shop));
    // Today's challenges, seen: the street does not open them over itself on arrival.
    dm.resetChallenges();
    for (const auto& c : dm.getStartedChallenges()) dm.userViewedChallenge(c.get());

    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        std::string at = cityName + " " + windowName();
        StreetLayer* s = openStreet(cityName);
        ASSERT_TRUE(s) << at;
        closePopups();
        // Bring the front into the left of the window.
        engine::Sprite* front = nullptr;
        StreetSegment* seg = nullptr;
        for (const auto& g : s->getSegments())
            for (const auto& f : g->getShopFronts())
                if (f->getTag() == shopIndex && !front) front = f.get(), seg = g.get();
        ASSERT_TRUE(front) << at;
        // How far the front must move for its left edge to stand at 5% of the width: from 424 in a
        // window of 480, 24 - 424 = -400 points. The segments move kSegmentRatio points for each
        // point of the parallax node, hence the division before the node is moved.
        float dx = 0.05f * size.width - windowRect(front).minX();
        engine::ParallaxNode* p = s->getParallaxNode();
        p->setPosition(p->getPosition() + engine::Vec2(dx / StreetLayer::kSegmentRatio, 0));
        // One frame is run so that the move has taken effect before the sign is measured.
        runFor(1.0 / 60.0);
        engine::Sprite* sign = findSprite(seg, "street_exclusive.png");
        ASSERT_TRUE(sign && sign->getTexture()) << at;
        engine::Rect signAt = windowRect(sign);
        EXPECT_TRUE(inside(signAt, view())) << at;
        EXPECT_TRUE(windowRect(front).intersects(signAt)) << at << ": the sign hangs on its front";
        auto labels = findAll<engine::Label>(sign);
        ASSERT_EQ(labels.size(), 1u) << at;
        EXPECT_GT(showing(labels[0]).count, 0) << at << ": the sign's text is hidden";
        Frame shot = render();
        // More than half of the sign's box must change when it is hidden, so a sign partly behind
        // another front or the HUD is caught.
        Difference signShows = showing(sign);
        EXPECT_GT(signShows.count, 0.5 * signAt.size.width * signAt.size.height * shot.scale * shot.scale)
            << at << ": the sign is covered";
        EXPECT_FALSE(screenshot("street_exclusive_" + windowName()).empty());
        s->removeFromParent();
    }
    useWindow(480, 320);
}

// Tries amounts from one to seven digits, since the label's width grows with them, and checks that
// the text stays between its two neighbours.
TEST_F(StreetShotsTest, TheMoneyFitsBetweenTheCoinAndThePlusAtBothLayouts) {
    for (auto size : {engine::Size(480, 320), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        StreetLayer* s = openStreet("Paris");
        ASSERT_TRUE(s);
        closePopups();
        engine::Node* pill = findAll<engine::MenuItem>(s->getMoneyMenu()).front();
        engine::Sprite* coin = findSprite(pill, "shop_coins.png");
        engine::MenuItem* plus = nullptr;
        // The search also returns the pill itself, which is a menu item too, so it is passed over
        // to reach the plus inside it.
        for (engine::MenuItem* m : findAll<engine::MenuItem>(pill))
            if (m != pill) plus = m;
        ASSERT_TRUE(coin && plus);
        for (int amount : {0, 1010, 99999, 999999, 9999999}) {
            std::string at = std::to_string(amount) + " " + windowName();
            app->dataManager->getThePlayer()->money = amount;
            // The money is written straight into the player, so the display has to be told to
            // update before the label is measured.
            s->updateMoneyHUD(true);
            runFor(1.0 / 60.0);
            engine::Rect text = windowRect(s->getMoneyLabel());
            EXPECT_GT(text.size.width, 0) << at;
            EXPECT_GE(text.minX(), windowRect(coin).maxX()) << at << ": the amount runs into the coin";
            EXPECT_LE(text.maxX(), windowRect(plus).minX()) << at << ": the amount runs under the plus";
            EXPECT_TRUE(inside(windowRect(plus), view())) << at;
        }
        s->removeFromParent();
    }
    useWindow(480, 320);
}

// Every card's text stays on its panel, in the three languages, over several days' challenges.
TEST_F(StreetShotsTest, ChallengeTextsStayOnTheirPanelsInEveryLanguage) {
    app->dataManager->createPlayer("Ann", 1, 0);
    for (const std::string& locale : audit::shippedLanguages()) {
        // Set before the layer is made, so its texts are built in this language.
        useLanguage(locale);
        int itemCards = 0;
        for (int day = 0; day < 6; ++day) {
            // The same six seeds, 100 to 105, are used for every language, so a failure can be
            // repeated and random draws from this generator start alike in each.
            srand48(100 + day);
            app->dataManager->resetChallenges();
            auto layer = ChallengeLayer::makeLoading();
            ASSERT_TRUE(layer);
            scene->addChild(layer);
            runFor(0.8);
            ASSERT_TRUE(layer->cards);
            EXPECT_TRUE(inside(windowRect(layer->description), windowRect(layer->description->getParent())))
                << locale << ": the description leaves its box";
            for (const auto& page : layer->cards->getPages()) {
                // An item to buy is shown on the icon's round back, not over the whole card.
                engine::Sprite* iconBack = findSprite(page.get(), "objectives_icon_background.png");
                ASSERT_TRUE(iconBack);
                for (engine::Sprite* sp : findAll<engine::Sprite>(page.get())) {
                    const std::string& f = sp->frameName();
                    // Keeps only pictures whose name ends in the nine characters "_shop.png". The
                    // length is tested first, because size() - 9 would wrap round for a shorter
                    // name.
                    if (f.size() < 9 || f.compare(f.size() - 9, 9, "_shop.png") != 0) continue;
                    ++itemCards;
                    EXPECT_TRUE(inside(windowRect(sp), windowRect(iconBack), 1))
                        << f << " spills off its icon";
                }
                engine::Sprite* panel = findSprite(page.get(), "objectives_text_tall.png");
                if (!panel) continue;  // a done card
                engine::Rect panelAt = windowRect(panel);
                for (engine::Label* l : findAll<engine::Label>(page.get())) {
                    engine::Rect r = windowRect(l);
                    if (!r.intersects(panelAt)) continue;  // the reward or the cash count
                    EXPECT_TRUE(inside(r, panelAt, 1))
                        << locale << ": '" << l->getString() << "' leaves its panel";
                }
            }
            // One set of pictures per language is enough; the other days are only measured.
            if (day == 0) {
                EXPECT_FALSE(
                    screenshot(std::string("street_challenges_") + locale + "_" + windowName()).empty());
                // The first card (the item to buy) and the last (the present for the whole set).
                layer->cards->selectPage(0);
                EXPECT_FALSE(screenshot(std::string("street_challenges_first_") + locale).empty());
                layer->cards->selectPage(layer->cards->getTotalScreens() - 1);
                EXPECT_FALSE(screenshot(std::string("street_challenges_last_") + locale).empty());
            }
            layer->removeFromParent();
        }
        // Without this the check on item pictures could pass by never finding one.
        EXPECT_GT(itemCards, 0) << "no day had an item to buy";
    }
    // The locale is set by a static call and not on an object of this test, so English is put back
    // after the last language.
    engine::Device::setLocale("en");
}
