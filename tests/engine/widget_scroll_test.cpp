// The paged scroll layer: page placement, the two drag thresholds exactly at their values,
// delegate calls, and buttons on pages.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../support/TestNames.h"
#include "engine/Menu.h"
#include "engine/ScrollLayer.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// Counts the drags that became slides, and lists the page each time the strip comes to rest. A
// strip that springs back adds the page it never left.
struct RecordingDelegate : ScrollLayerDelegate {
    void scrollLayerScrollingStarted(ScrollLayer*) override { ++started; }
    void scrollLayerScrolledToPageNumber(ScrollLayer*, int page) override { settled.push_back(page); }
    int started = 0;
    std::vector<int> settled;
};

class ScrollTest : public engine::widgettest::WidgetTest {
  protected:
    // Builds the strip with the two limits the tests work around: 10 points to start sliding and
    // 40 to change page.
    void build(int pages, float offset) {
        std::vector<RefPtr<Layer>> list;
        for (int i = 0; i < pages; ++i) {
            RefPtr<Layer> page = make<Layer>();
            page->init();
            list.push_back(page);
        }
        scroller = ScrollLayer::create(list, offset);
        scroller->setMinimumTouchLengthToSlide(10);
        scroller->setMinimumTouchLengthToChangePage(40);
        scroller->setDelegate(&delegate);
        scene->addChild(scroller);
    }
    // World x of page 0. At rest it is minus the page step times the current page, so it shows
    // where the strip really is, apart from what `getCurrentScreen` says.
    float stripX() const { return scroller->getPage(0)->convertToWorldSpace(Vec2()).x; }
    // Drags horizontally by dx from the middle of the window and lifts, then lets it settle.
    void swipe(float dx) {
        drag({240, 160}, {240 + dx, 160});
        // Half a second in ten steps, long enough for the move to finish and the delegate to hear
        // of it.
        tick(0.05f, 10);
    }
    RefPtr<ScrollLayer> scroller;
    RecordingDelegate delegate;
};

TEST_F(ScrollTest, PlacesPageIAtITimesWidthMinusOffset) {
    build(5, 280);
    // The window is 480 wide, so an offset of 280 leaves steps of 200, and page 3 puts the strip
    // at -600.
    EXPECT_FLOAT_EQ(scroller->getPageStep(), 200);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(scroller->getPage(i)->getPosition(), Vec2(200.0f * i, 0));
    scroller->selectPage(3);
    EXPECT_EQ(scroller->getCurrentScreen(), 3);
    EXPECT_FLOAT_EQ(stripX(), -600);
    EXPECT_TRUE(delegate.settled.empty());  // selecting is silent
    // Page 9 doesn't exist; the choice is held to the last index, 4.
    scroller->selectPage(9);
    EXPECT_EQ(scroller->getCurrentScreen(), 4);
    EXPECT_EQ(scroller->getTotalScreens(), 5);
}

struct ThresholdCase {
    float dx;
    bool slides;
    int page;  // from page 1 of 3
};

// GoogleTest finds this by argument-dependent lookup and prints the parameter with it, so -40
// reads "left 40 px".
void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << (c.dx < 0 ? "left " : "right ") << std::abs(c.dx) << " px";
}

// `ScrollTest` already derives from `testing::Test`, so the parameter comes in through
// `WithParamInterface`; `TestWithParam` would bring in a second `Test` base.
class ScrollThresholds : public ScrollTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ScrollThresholds, ExactlyAtAThresholdPassesIt) {
    const ThresholdCase c = GetParam();
    build(3, 0);
    scroller->selectPage(1);
    swipe(c.dx);
    EXPECT_EQ(delegate.started, c.slides ? 1 : 0) << "dx " << c.dx;
    EXPECT_EQ(scroller->getCurrentScreen(), c.page) << "dx " << c.dx;
    // With an offset of 0 the step is the full window width of 480.
    EXPECT_FLOAT_EQ(stripX(), -480.0f * c.page);
    // A drag of 39 slides but springs back, and still reports page 1 as settled. A drag of 9 never
    // becomes a slide, so nothing is reported.
    if (c.slides)
        EXPECT_EQ(delegate.settled, std::vector<int>{c.page});
    else
        EXPECT_TRUE(delegate.settled.empty());
}

// The values sit on either side of each limit, 9 against 10 and 39 against 40. Dragging right
// leads to the lower page, so 40 gives page 0 and -40 gives page 2.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollThresholds,
                         ::testing::Values(ThresholdCase{9, false, 1}, ThresholdCase{10, true, 1},
                                           ThresholdCase{-10, true, 1}, ThresholdCase{39, true, 1},
                                           ThresholdCase{-39, true, 1}, ThresholdCase{40, true, 0},
                                           ThresholdCase{-40, true, 2}, ThresholdCase{-300, true, 2}),
                         testnames::ByDescription());

TEST_F(ScrollTest, PagesFollowTheFingerFromWhereSlidingBegan) {
    build(3, 0);
    down({240, 160});
    move({230, 160});  // slide starts here
    EXPECT_TRUE(scroller->isSliding());
    move({180, 160});
    // Measured from 230, where the slide began, and not from the touch at 240: the first 10 points
    // are used up by the threshold and the strip doesn't jump by them.
    EXPECT_FLOAT_EQ(stripX(), -50);
    up({180, 160});
}

TEST_F(ScrollTest, NeverMovesPastTheEnds) {
    build(2, 0);
    swipe(100);
    EXPECT_EQ(scroller->getCurrentScreen(), 0);
    swipe(-100);
    swipe(-100);
    EXPECT_EQ(scroller->getCurrentScreen(), 1);
    // The first swipe springs back on page 0, the second reaches page 1 and the third springs back
    // there. Each one settles, so each is reported.
    EXPECT_EQ(delegate.settled, (std::vector<int>{0, 1, 1}));
}

TEST_F(ScrollTest, TellsTheDelegateOnlyWhenThePageHasSettled) {
    build(3, 0);
    scroller->setPageMoveDuration(0.3f);
    scroller->moveToPage(2);
    EXPECT_EQ(scroller->getCurrentScreen(), 2);
    // 0.2 s of the 0.3 s move: the current page has already changed while the strip is still on
    // its way. The next two steps pass the end.
    tick(0.1f, 2);
    EXPECT_TRUE(delegate.settled.empty());
    EXPECT_GT(stripX(), -960);
    tick(0.1f, 2);
    EXPECT_EQ(delegate.settled, std::vector<int>{2});
    EXPECT_FLOAT_EQ(stripX(), -960);
}

TEST_F(ScrollTest, ClaimsOnlyTouchesInsideItsBounds) {
    build(3, 0);
    scroller->setContentSize({480, 100});  // the bottom 100 points
    // Starts at y = 200, above the 100 points the layer now covers. The same drag at y = 50 starts
    // inside and is long enough to change the page.
    drag({240, 200}, {100, 200});
    tick(0.05f, 10);
    EXPECT_EQ(delegate.started, 0);
    drag({240, 50}, {100, 50});
    tick(0.05f, 10);
    EXPECT_EQ(delegate.started, 1);
    EXPECT_EQ(scroller->getCurrentScreen(), 1);
}

TEST_F(ScrollTest, DisabledTouchesLeaveThePagesAlone) {
    build(3, 0);
    scroller->setTouchEnabled(false);
    swipe(-100);
    EXPECT_EQ(delegate.started, 0);
    EXPECT_EQ(scroller->getCurrentScreen(), 0);
    scroller->setTouchEnabled(true);
    swipe(-100);
    EXPECT_EQ(scroller->getCurrentScreen(), 1);
}

TEST_F(ScrollTest, AButtonOnAPageWorksForATapButNotForADrag) {
    build(3, 0);
    int bought = 0;
    RefPtr<MenuItem> item = MenuItem::create([&](MenuItem*) { ++bought; });
    item->setContentSize({200, 200});
    // The 200 by 200 item covers 140 to 340 across, so the drag below lifts at 210, still over the
    // button. What stops the purchase is the slide taking the touch, not the finger leaving the
    // item.
    RefPtr<Menu> menu = Menu::create({item});  // centred on the page
    scroller->getPage(0)->addChild(menu);

    tap({240, 160});
    EXPECT_EQ(bought, 1);

    down({240, 160});
    move({235, 160});  // within the slide threshold: still a press
    EXPECT_TRUE(item->isSelected());
    move({210, 160});  // sliding: the page takes the touch from the button
    EXPECT_FALSE(item->isSelected());
    up({210, 160});
    tick(0.05f, 10);
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(scroller->getCurrentScreen(), 0);  // 30 points: springs back
    EXPECT_EQ(delegate.started, 1);
}

}  // namespace
