// Street halves: which shops a half shows, the borrowed walker sheets and vehicle pictures,
// what a built half holds, tickets riding with their walkers, the cash note's cycle and the
// New York cars' picture swap.
#include <set>

#include "../screens/LayoutChecks.h"
#include "StreetFixture.h"

using namespace streettest;

// The split is at shops / 2 rounded down, and `last` is one past the end. Seven shops give 0 to 3
// and 3 to 7, so three and four fronts; a single shop leaves the first half empty and lands in the
// second; no shops give an empty range.
TEST(StreetSegmentRules, HalvesSplitTheShopsWithTheOddOneInTheSecondHalf) {
    struct Case {
        int shops, half, first, last;
    } cases[] = {{7, 0, 0, 3}, {7, 1, 3, 7}, {1, 0, 0, 0}, {1, 1, 0, 1},
                 {6, 0, 0, 3}, {6, 1, 3, 6}, {0, 1, 0, 0}};
    for (const Case& c : cases) {
        // Started at -1, a value no row expects, so an output left unset fails.
        int first = -1, last = -1;
        StreetSegment::shopRangeForHalf(c.half, c.shops, first, last);
        EXPECT_EQ(first, c.first) << c.shops << " shops, half " << c.half;
        EXPECT_EQ(last, c.last) << c.shops << " shops, half " << c.half;
    }
}

// Borrowed sheets change the city part of the name and keep the walker's number, padded to two
// digits: Tokyo's 3 becomes Paris_npc03, while Rio's 12 stays as it is in Hawaii_npc12.
TEST(StreetSegmentRules, CitiesBorrowWalkersAndPickTheirVehicles) {
    EXPECT_EQ(StreetSegment::walkerSheetName("Tokyo", 3), "Paris_npc03");
    EXPECT_EQ(StreetSegment::walkerSheetName("Hollywood", 1), "Milan_npc01");
    EXPECT_EQ(StreetSegment::walkerSheetName("Rio", 12), "Hawaii_npc12");
    EXPECT_EQ(StreetSegment::walkerSheetName("Newyork", 2), "Newyork_npc02");
    // Only the cities with a choice of first vehicle take a random draw for it: a draw elsewhere
    // would shift every later draw of the street (routes, cash timer, the day's challenges).
    struct VehicleCase {
        const char* city;
        long drawn;
        const char* picture;
        int draws;
    } vehicles[] = {{"Hollywood", 5, "Milan_scooter.png", 0},
                    {"Milan", 0, "Milan_car.png", 1},
                    {"Milan", 4, "Milan_scooter.png", 1},
                    {"Milan", 5, "Milan_tram.png", 1},
                    {"Tokyo", 3, "Tokyo_motorbike.png", 1},
                    {"Tokyo", 8, "Tokyo_car.png", 1},
                    {"Paris", 3, "Paris_car.png", 0},
                    {"Newyork", 1, "Newyork_car.png", 0},
                    {"Rio", 1, "Rio_car.png", 0}};
    for (const VehicleCase& c : vehicles) {
        // Counting inside the callback shows a needless draw even where the picture comes out
        // right, as it would for Paris.
        int draws = 0;
        std::string picture = StreetSegment::firstVehiclePicture(c.city, [&] {
            ++draws;
            return c.drawn;
        });
        EXPECT_EQ(picture, c.picture) << c.city << " drawing " << c.drawn;
        EXPECT_EQ(draws, c.draws) << c.city;
    }
    EXPECT_EQ(StreetSegment::secondVehiclePicture("Newyork"), "Newyork_car_flipped.png");
    EXPECT_EQ(StreetSegment::secondVehiclePicture("Hollywood"), "Milan_car.png");
    EXPECT_FLOAT_EQ(StreetSegment::shopSpacingForCity("Newyork"), 296);
    EXPECT_FLOAT_EQ(StreetSegment::shopSpacingForCity("Xmas"), 380);
    EXPECT_FLOAT_EQ(StreetSegment::shopSpacingForCity("Paris"), 330);
}

// Adds nothing to StreetTest; it gives these tests their own suite name. The rules above are plain
// TESTs because they call static functions and need no open street.
class StreetSegmentTest : public StreetTest {};

// Ties the built halves to the split rule: with seven shops the halves hold three and four fronts,
// and the first is 296 * 3 = 888 wide.
TEST_F(StreetSegmentTest, AHalfHoldsItsFrontsOnThePavementWalkersAndVehicles) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s && s->isStreetLoaded());
    const auto& shops = app->dataManager->getShopsForCurrentCity();
    int n = static_cast<int>(shops.size());
    const auto& segs = s->getSegments();
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0]->getShopFronts().size(), static_cast<size_t>(n / 2));
    EXPECT_EQ(segs[1]->getShopFronts().size(), static_cast<size_t>(n - n / 2));
    EXPECT_EQ(segs[0]->getWidth(), 296 * (n / 2));
    int tag = 0;
    for (const auto& seg : segs) {
        for (size_t k = 0; k < seg->getShopFronts().size(); ++k) {
            engine::Sprite* f = seg->getShopFronts()[k].get();
            // Tags run on from the first half into the second, so a front's tag is its shop's
            // index in the city's list and not its place in the half.
            EXPECT_EQ(f->getTag(), tag++);
            // Positions start again at 0 in each half, since they are relative to it: the third
            // front of either half stands at 592.
            EXPECT_FLOAT_EQ(f->getPositionX(), 296.0f * k);
            EXPECT_FLOAT_EQ(f->getPositionY(), 86);
            EXPECT_GT(f->getContentSize().width, 0) << "front picture of shop " << f->getTag();
        }
        ASSERT_EQ(seg->getWalkers().size(), 7u);
        // The seven walkers stand 2 points apart in height, from 108 for the first down to 96 for
        // the last.
        for (size_t k = 0; k < 7; ++k) EXPECT_FLOAT_EQ(seg->getWalkers()[k]->getPositionY(), (54.0f - k) * 2);
        ASSERT_TRUE(seg->getFirstVehicle() && seg->getSecondVehicle());
        EXPECT_EQ(seg->getSecondVehicle()->textureName(), "Newyork_car_flipped.png");
        // The note exists from the start and is merely hidden until its timer brings it up.
        EXPECT_FALSE(seg->getCashNote()->isVisible());
    }
}

// Trees belong to the gaps between fronts, so nothing may stand past the right edge of a half's
// last front.
TEST_F(StreetSegmentTest, TheLastFrontOfAHalfHasNoTreeAfterIt) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    for (const auto& seg : s->getSegments()) {
        const auto& fronts = seg->getShopFronts();
        if (fronts.empty()) continue;
        float lastRight = fronts.back()->getPositionX() + fronts.back()->getContentSize().width;
        for (engine::Sprite* sp : screentest::findAll<engine::Sprite>(seg.get())) {
            auto frame = sp->getSpriteFrame();
            // Positions can be compared only within one parent, so sprites elsewhere in the half
            // are passed over, as are those without a frame.
            if (!frame || sp->getParent() != fronts.back()->getParent()) continue;
            bool isTree =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName("tree1.png") == frame.get() ||
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName("tree2.png") == frame.get();
            if (isTree) {
                EXPECT_LT(sp->getPositionX(), lastRight) << "a tree after the last front";
            }
        }
    }
}

TEST_F(StreetSegmentTest, TheSecondTreeBehindAFrontIsEitherTree) {
    // Paris has both tree pictures. A second tree stands 0.2 of a front's width after the first
    // (always tree 1); its own picture is a draw of its own, so over a few streets both show up.
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    auto& frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.hasSpriteFrame("tree1.png") && frames.hasSpriteFrame("tree2.png"));
    std::set<std::string> secondTrees;
    int firstTrees = 0;
    for (int street = 0; street < 12; ++street) {
        clock->advance(1.0);  // the half reseeds from the clock's second
        // These halves are built directly and not taken from the open street. Index 1 is the
        // second half, which holds the odd shop.
        auto seg = engine::make<StreetSegment>();
        seg->setupForSegmentIndex(1);
        const auto& fronts = seg->getShopFronts();
        ASSERT_GE(fronts.size(), 2u);
        std::vector<engine::Sprite*> trees;
        for (engine::Sprite* sp : screentest::findAll<engine::Sprite>(seg.get()))
            if (sp->getParent() == fronts[0]->getParent() && sp->getSpriteFrame() &&
                (sp->getSpriteFrame() == frames.getSpriteFrameByName("tree1.png") ||
                 sp->getSpriteFrame() == frames.getSpriteFrameByName("tree2.png")))
                trees.push_back(sp);
        // Stops before the last front, which has no tree after it.
        for (size_t k = 0; k + 1 < fronts.size(); ++k) {
            const engine::Sprite* F = fronts[k].get();
            float w = F->getContentSize().width;
            const engine::Sprite* first = nullptr;
            for (engine::Sprite* t : trees) {
                float f = (t->getPositionX() - F->getPositionX()) / w;
                // The window is narrower than the 0.2 step between the two trees: a first tree
                // found at 0.695 to 0.845 of the width puts its partner at 0.895 to 1.045, outside
                // the window, so the two cannot be mixed up.
                if (f > 0.695f && f < 0.845f) first = t;
            }
            ASSERT_NE(first, nullptr) << "front " << k << " of street " << street;
            ++firstTrees;
            EXPECT_EQ(first->getSpriteFrame(), frames.getSpriteFrameByName("tree1.png"));
            // A front without a second tree adds nothing here and does not fail; the set checked
            // at the end only needs both pictures to turn up somewhere in the twelve streets.
            for (engine::Sprite* t : trees)
                if (std::fabs(t->getPositionX() - (first->getPositionX() + 0.2f * w)) < 0.01f)
                    secondTrees.insert(t->getSpriteFrame() == frames.getSpriteFrameByName("tree1.png")
                                           ? "tree1.png"
                                           : "tree2.png");
        }
    }
    // Guards against loops that checked nothing. Twelve streets with at least two fronts have at
    // least one tree gap each, so 12 or more are expected.
    EXPECT_GT(firstTrees, 10);
    EXPECT_EQ(secondTrees, (std::set<std::string>{"tree1.png", "tree2.png"}));
}

// The ticket copies its walker's mirroring and changes sides with it: for a walker at x 100 it
// hangs near 120 when mirrored and near 80 when not, 40 points above the walker's own height.
TEST_F(StreetSegmentTest, ATicketRidesBesideItsWalkerOnTheSideItFaces) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    StreetSegment* seg = s->getSegments()[0].get();
    engine::Sprite* ticket = seg->addTicketForWalker(2);
    engine::Sprite* walker = seg->getWalkers()[2].get();
    // Four samples 3.7 s apart cover nearly 15 s of walking, so the rule is tested at several
    // places along the route.
    for (int i = 0; i < 4; ++i) {
        runFor(3.7);
        bool mirrored = walker->isFlipX();
        EXPECT_EQ(ticket->isFlipX(), mirrored);
        // The horizontal check allows 3 points of lag or lead, while the height is held to a
        // hundredth.
        EXPECT_NEAR(ticket->getPositionX(), walker->getPositionX() + (mirrored ? 20 : -20), 3.0f);
        EXPECT_NEAR(ticket->getPositionY(), walker->getPositionY() + 40, 0.01f);
    }
}

// Follows the note from hidden to shown, picked up, faded and shown again, on the second half of
// the street.
TEST_F(StreetSegmentTest, CashShowsUpPaysTenToThirteenOnceAndComesBack) {
    StreetLayer* s = openStreet("Hawaii");
    ASSERT_TRUE(s);
    StreetSegment* seg = s->getSegments()[1].get();
    EXPECT_FALSE(seg->isCashAvailable());
    EXPECT_FALSE(seg->moneyPickedUp()) << "nothing to pick up before the note shows";
    // Longer than the longest wait of 89 s, so the note must be up whatever delay was drawn.
    runFor(90);
    ASSERT_TRUE(seg->isCashAvailable()) << "the note shows within 10-89 s";
    engine::Sprite* note = seg->getCashNote();
    EXPECT_TRUE(note->isVisible());
    float x = note->getPositionX();
    // The note's place is drawn between 0.2 and 0.7 of the half's width: on a half 1000 wide, from
    // 200 to 700.
    EXPECT_GE(x, 0.2f * seg->getWidth());
    EXPECT_LE(x, 0.7f * seg->getWidth());
    EXPECT_FLOAT_EQ(note->getPositionY(), 92);

    // Three rounds show that a pickup sets the timer again and the cycle does not end after the
    // first respawn.
    for (int round = 0; round < 3; ++round) {
        int before = app->dataManager->getThePlayer()->money;
        ASSERT_TRUE(seg->moneyPickedUp());
        int paid = app->dataManager->getThePlayer()->money - before;
        EXPECT_GE(paid, 10);
        EXPECT_LE(paid, 13);
        // Availability has to end at the pickup, not when the picture has faded, or quick taps
        // would be paid twice.
        EXPECT_FALSE(seg->moneyPickedUp()) << "a second tap during the fade pays nothing";
        EXPECT_EQ(app->dataManager->getThePlayer()->money - before, paid);
        EXPECT_FALSE(audio->callsOf("playEffect").empty());
        runFor(1);
        EXPECT_FALSE(note->isVisible()) << "hidden after the fade-out";
        // Again a full 90 s, counted after the fade, so the longest delay fits once more.
        runFor(90);
        EXPECT_TRUE(seg->isCashAvailable()) << "respawned within 10-89 s";
    }
}

// A turn changes the picture and the mirroring together, so two turns bring the car back to where
// it began.
TEST_F(StreetSegmentTest, NewYorkCarsSwapPicturesAtEachTurnAndOthersOnlyMirror) {
    StreetLayer* s = openStreet("Newyork");
    ASSERT_TRUE(s);
    StreetSegment* seg = s->getSegments()[0].get();
    engine::Sprite* car = seg->getFirstVehicle();
    EXPECT_EQ(car->textureName(), "Newyork_car.png");
    EXPECT_FALSE(car->isFlipX());
    seg->swapCarImage();
    EXPECT_EQ(car->textureName(), "Newyork_car_flipped.png");
    EXPECT_TRUE(car->isFlipX());
    seg->swapCarImage();
    EXPECT_EQ(car->textureName(), "Newyork_car.png");
    EXPECT_FALSE(car->isFlipX());
    engine::Sprite* two = seg->getSecondVehicle();
    // The second car starts with the flipped picture, so its first turn takes it to the plain one,
    // unmirrored: the opposite of the first car's first turn.
    seg->swapCarTwoImage();
    EXPECT_EQ(two->textureName(), "Newyork_car.png");
    EXPECT_FALSE(two->isFlipX());
}

// The counterpart to New York: the picture is noted before the turn and must be the same after it,
// with only the mirroring changed.
TEST_F(StreetSegmentTest, ElsewhereTheCarOnlyMirrors) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    StreetSegment* seg = s->getSegments()[0].get();
    engine::Sprite* car = seg->getFirstVehicle();
    std::string picture = car->textureName();
    seg->swapCarImage();
    EXPECT_EQ(car->textureName(), picture);
    EXPECT_TRUE(car->isFlipX());
}

// At Christmas the two vehicle slots hold animated figures: the reindeer in the first and the elf
// in the second. They go back and forth as the cars do but must not rock.
TEST_F(StreetSegmentTest, ChristmasHasTheElfAndTheReindeerWalkingUnrockedUnderSnow) {
    StreetLayer* s = openStreet("Xmas");
    ASSERT_TRUE(s);
    EXPECT_TRUE(log.contains("#DBG_STREETLAYER: snow speed:"));
    StreetSegment* seg = s->getSegments()[0].get();
    engine::Sprite* reindeer = seg->getFirstVehicle();
    engine::Sprite* elf = seg->getSecondVehicle();
    ASSERT_TRUE(reindeer && elf);
    ASSERT_TRUE(elf->getTexture() && reindeer->getTexture());
    // Their frames live in the street sheet, beside everything else the segment draws.
    EXPECT_EQ(elf->frameName().rfind("Xmas_elf_", 0), 0u) << elf->frameName();
    // Searching backwards from position 0 gives 0 only if the name starts with the prefix, so any
    // frame of the walk passes.
    EXPECT_EQ(reindeer->frameName().rfind("Xmas_reindeer_", 0), 0u) << reindeer->frameName();
    EXPECT_NE(elf->getTexture()->getPath().find("XmasStreet_Spritesheet.pvr.ccz"), std::string::npos);
    EXPECT_EQ(elf->getTexture(), reindeer->getTexture());
    EXPECT_FLOAT_EQ(elf->getPositionY(), 56);
    EXPECT_FLOAT_EQ(reindeer->getPositionY(), 86);
    EXPECT_FALSE(elf->isFlipX());
    // The layer is two levels up here, with another node in between, while the car in the rocking
    // test below sits directly on the node that rocks.
    engine::Node* elfLayer = elf->getParent()->getParent();
    engine::Node* reindeerLayer = reindeer->getParent()->getParent();
    EXPECT_EQ(elfLayer->getZOrder(), 40);
    EXPECT_NE(elfLayer, reindeerLayer);
    float farthest = elf->getPositionX();
    bool turned = false;
    // 160 steps of 0.125 s allow 20 s, which leaves room beyond the latest turn at 15 s. The steps
    // are short so that a sample falls close to the turning point.
    for (int i = 0; i < 160 && !turned; ++i) {
        runFor(0.125);
        EXPECT_FLOAT_EQ(elfLayer->getPositionY(), 0) << "the riders do not rock";
        EXPECT_FLOAT_EQ(reindeerLayer->getPositionY(), 0);
        // The largest x is kept because the step that shows the turn may already find the elf on
        // its way back.
        farthest = std::max(farthest, elf->getPositionX());
        turned = elf->isFlipX();
    }
    EXPECT_TRUE(turned) << "mirrored at the far end, 10-15 s out";
    // The far end is 0.95 of the half's width, give or take 0.02: on a half 1000 wide, between 930
    // and 970.
    EXPECT_NEAR(farthest, 0.95f * seg->getWidth(), 0.02f * seg->getWidth());
}

// Samples the layer's height over 12 frames, a fifth of a second. More than one height proves
// movement, and the rocking must stay between 0 and 1 point, with a hundredth for rounding.
TEST_F(StreetSegmentTest, CarsRockOnTheirLayers) {
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    engine::Node* layer = s->getSegments()[0]->getFirstVehicle()->getParent();
    std::set<float> heights;
    for (int i = 0; i < 12; ++i) {
        runFor(1.0 / 60.0);
        heights.insert(layer->getPositionY());
    }
    EXPECT_GT(heights.size(), 1u);
    for (float y : heights) {
        EXPECT_GE(y, -0.01f);
        EXPECT_LE(y, 1.01f);
    }
}

// Covers four window shapes because the bar and the street are laid out for the window: a road
// clear of the bar in one size may slip behind it in another.
TEST_F(StreetSegmentTest, WhatDrivesTheRoadStaysAboveTheBottomBarInEveryCity) {
    for (auto size :
         {engine::Size(480, 320), engine::Size(568, 320), engine::Size(800, 480), engine::Size(1024, 768)}) {
        useWindow(size.width, size.height);
        // The bar's top edge, 40 design points up from the bottom of the window.
        const float barTop = GameApp::convertToiPadFloat(40);
        for (const auto& c : app->dataManager->getCitiesForWorld()) {
            StreetLayer* s = openStreet(c->name);
            ASSERT_TRUE(s && s->isStreetLoaded()) << c->name;
            for (const auto& seg : s->getSegments())
                for (engine::Sprite* v : {seg->getFirstVehicle(), seg->getSecondVehicle()}) {
                    // A picture that failed to load would have no height, and its empty box would
                    // say nothing about the road.
                    ASSERT_TRUE(v && v->getContentSize().height > 0) << c->name;
                    // The box is the one drawn on screen, compared with the bar's top edge; half a
                    // point is allowed for rounding.
                    EXPECT_GE(screentest::drawnBox(v).minY(), barTop - 0.5f)
                        << c->name << " " << windowName() << ": " << v->textureName() << " behind the bar";
                }
            if (s->getPopup()) s->popupCloseButtonPressed();  // a new city's welcome
            runFor(0.6);
            EXPECT_FALSE(screenshot("street_road_" + c->name + "_" + windowName()).empty());
            // Taken out before the next city opens, so streets do not pile up on one another.
            s->removeFromParent();
        }
    }
    // Goes back to the first size of the list, so the large window does not stay set after the
    // test.
    useWindow(480, 320);
}

// Walkers of one kind share their frames, so two of them on the same frame would visibly move in
// step.
TEST_F(StreetSegmentTest, WalkersOfOneKindNeverStrideInStep) {
    // One kind for the whole street: every walker draws from the same frames.
    City* paris = app->dataManager->getCitiesForWorld()[cityNamed("Paris")].get();
    // Set before the street opens, because the walkers are made while it is built.
    paris->numNPCTypes = 1;
    // A half has seven walkers, and fewer than seven frames could not give each its own.
    ASSERT_GE(paris->numNPCFrames, 7);
    StreetLayer* s = openStreet("Paris");
    ASSERT_TRUE(s);
    // The times add up on the same street: it is checked at 0, 0.3 and 2.35 s, so the walkers must
    // start on different frames and stay apart as they walk.
    for (double t : {0.0, 0.3, 2.05}) {
        runFor(t);
        for (const auto& seg : s->getSegments()) {
            std::set<std::string> frames;
            for (const auto& w : seg->getWalkers()) frames.insert(w->frameName());
            // The set drops repeats, so equal sizes mean no two walkers share a frame. The rule
            // holds within a half; walkers of different halves may match.
            EXPECT_EQ(frames.size(), seg->getWalkers().size())
                << "two walkers on one frame after " << t << " s";
        }
    }
}
