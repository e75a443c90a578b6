/*
 * Feeds touches and back-key presses through the Director and checks which layers hear them and in
 * what order. The test layers append short strings to one log held by the fixture, and each test
 * compares the whole log with the expected sequence, so an extra call fails as surely as a missing
 * one. One-by-one layers are asked about each touch first, by priority and then from the front;
 * touches that none of them swallows reach the multi-touch layers as one batch. A layer hears
 * touches only while it is in the running scene and enabled.
 */
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/Layer.h"

using namespace engine;
using engine::testing::CoreTest;

namespace {

using Log = std::vector<std::string>;

// A one-by-one layer that claims touches inside its box and records what it hears.
class TargetLayer : public Layer {
  public:
    // The layer keeps only a pointer to the log, so the log must outlive its calls. Mode, priority
    // and swallowing are set before touches are enabled, so the layer is fully configured by then.
    TargetLayer(Log* log, std::string name, int priority, bool swallows, Rect box = Rect(0, 0, 480, 320))
        : log_(log), name_(std::move(name)), box_(box) {
        setTouchMode(TouchMode::OneByOne);
        setTouchPriority(priority);
        setSwallowsTouches(swallows);
        setTouchEnabled(true);
    }
    // The return value is the claim: true makes this layer hear the later moves and the end of
    // that touch. The answer is worked out and logged before onBegan runs, so a callback that
    // changes the scene cannot alter it.
    bool touchBegan(Touch* t) override {
        bool claim = box_.containsPoint(t->getLocation());
        log_->push_back(name_ + (claim ? ".began" : ".pass"));
        if (onBegan) onBegan();
        return claim;
    }
    // Logs the whole-pixel x step since the touch's last position, not the position itself: from x
    // 50 to 60 gives "moved 10".
    void touchMoved(Touch* t) override {
        log_->push_back(name_ + ".moved " + std::to_string(int(t->getDelta().x)));
    }
    void touchEnded(Touch*) override { log_->push_back(name_ + ".ended"); }
    void touchCancelled(Touch*) override { log_->push_back(name_ + ".cancelled"); }
    std::function<void()> onBegan;

  private:
    Log* log_;
    std::string name_;
    Rect box_;
};

class MultiLayer : public Layer {
  public:
    MultiLayer(Log* log, std::string name) : log_(log), name_(std::move(name)) { setTouchEnabled(true); }
    void touchesBegan(const TouchSet& s) override { note("began", s); }
    void touchesMoved(const TouchSet& s) override { note("moved", s); }
    void touchesEnded(const TouchSet& s) override { note("ended", s); }

  private:
    // Ids are joined without a separator, in the set's order, so touches 1 and 2 read "12"; ids of
    // one digit keep that readable.
    void note(const char* what, const TouchSet& s) {
        std::string ids;
        for (Touch* t : s) ids += std::to_string(t->getId());
        log_->push_back(name_ + "." + what + " " + ids);
    }
    Log* log_;
    std::string name_;
};

class TouchTest : public CoreTest {
  protected:
    Director& d = Director::getInstance();
    Log log;
};

}  // namespace

TEST_F(TouchTest, PriorityFirstThenFrontMostAndSwallowing) {
    auto back = make<TargetLayer>(&log, "back", 0, true);
    auto front = make<TargetLayer>(&log, "front", 0, true, Rect(0, 0, 100, 100));
    auto menu = make<TargetLayer>(&log, "menu", kMenuTouchPriority, true, Rect(200, 200, 50, 50));
    scene->addChild(menu, -5);  // drawn behind, but its priority puts it first
    scene->addChild(front, 2);
    scene->addChild(back, 1);

    // (50, 50) lies outside the menu's box but inside both others. Front and back share priority
    // 0, so front's higher z order decides, and back is never asked.
    d.dispatchTouchesBegan({{1, {50, 50}}});
    EXPECT_EQ(log, (Log{"menu.pass", "front.began"}));  // front swallowed it
    log.clear();
    d.dispatchTouchesMoved({{1, {60, 50}}});
    d.dispatchTouchesEnded({{1, {60, 50}}});
    EXPECT_EQ(log, (Log{"front.moved 10", "front.ended"}));
    log.clear();

    d.dispatchTouchesBegan({{2, {220, 220}}});
    EXPECT_EQ(log, (Log{"menu.began"}));
    log.clear();
    d.dispatchTouchesEnded({{2, {220, 220}}});
    EXPECT_EQ(log, (Log{"menu.ended"}));
}

TEST_F(TouchTest, NonSwallowingClaimLetsOthersSeeTheTouch) {
    auto top = make<TargetLayer>(&log, "top", 0, false);
    auto multi = make<MultiLayer>(&log, "multi");
    scene->addChild(multi, 0);
    scene->addChild(top, 1);
    d.dispatchTouchesBegan({{1, {10, 10}}, {2, {20, 20}}});
    // The one-by-one layer is called once for each touch, before the other layer gets both in a
    // single call.
    EXPECT_EQ(log, (Log{"top.began", "top.began", "multi.began 12"}));
    log.clear();
    top->setSwallowsTouches(true);  // re-registers; existing claims are dropped
    d.dispatchTouchesEnded({{1, {10, 10}}, {2, {20, 20}}});
    EXPECT_EQ(log, (Log{"multi.ended 12"}));
}

TEST_F(TouchTest, StandardLayersGetWhatTargetedOnesLeave) {
    auto buttons = make<TargetLayer>(&log, "buttons", kMenuTouchPriority, true, Rect(0, 0, 50, 50));
    auto street = make<MultiLayer>(&log, "street");
    scene->addChild(street);
    scene->addChild(buttons);
    d.dispatchTouchesBegan({{1, {10, 10}}, {2, {300, 10}}});
    d.dispatchTouchesMoved({{1, {12, 10}}, {2, {310, 10}}});
    // The two 2s differ in meaning: "buttons.moved 2" is the x step from 10 to 12, "street.moved
    // 2" is the id of the only touch left for the street.
    EXPECT_EQ(log,
              (Log{"buttons.began", "buttons.pass", "street.began 2", "buttons.moved 2", "street.moved 2"}));
    // A swallowed touch still counts as active, so both are counted until they end.
    EXPECT_EQ(d.getTouchDispatcher().activeTouchCount(), 2u);
    d.dispatchTouchesEnded({{1, {12, 10}}, {2, {310, 10}}});
    EXPECT_EQ(d.getTouchDispatcher().activeTouchCount(), 0u);
}

TEST_F(TouchTest, LayersOffStageOrDisabledHearNothing) {
    auto layer = make<MultiLayer>(&log, "l");
    d.dispatchTouchesBegan({{1, {10, 10}}});
    d.dispatchTouchesEnded({{1, {10, 10}}});
    scene->addChild(layer);
    layer->setTouchEnabled(false);
    d.dispatchTouchesBegan({{2, {10, 10}}});
    d.dispatchTouchesEnded({{2, {10, 10}}});
    EXPECT_TRUE(log.empty());
    layer->setTouchEnabled(true);
    d.dispatchTouchesBegan({{3, {10, 10}}});
    // Removed in mid-touch, the layer must not hear the end. MultiLayer does not record
    // cancellations, so the log says nothing about those.
    layer->removeFromParent();
    d.dispatchTouchesEnded({{3, {10, 10}}});
    EXPECT_EQ(log, (Log{"l.began 3"}));
}

TEST_F(TouchTest, RemovingAHandlerDuringDispatchIsSafe) {
    auto first = make<TargetLayer>(&log, "first", 0, false);
    auto second = make<TargetLayer>(&log, "second", 0, false);
    scene->addChild(second, 0);
    scene->addChild(first, 1);
    // The removed layer is freed inside the callback: the dispatcher must not call it.
    Layer* raw = second.get();
    // Captures a plain pointer, because a counted reference held by the lambda would keep the
    // layer alive and defeat the test.
    first->onBegan = [raw] { raw->removeFromParent(); };
    second = nullptr;
    d.dispatchTouchesBegan({{1, {10, 10}}});
    EXPECT_EQ(log, (Log{"first.began"}));
}

TEST_F(TouchTest, ReplacingTheSceneCancelsLiveTouches) {
    auto layer = make<TargetLayer>(&log, "l", 0, true);
    scene->addChild(layer);
    d.dispatchTouchesBegan({{1, {10, 10}}});
    d.replaceScene(make<Scene>());
    // The cancel is expected only after this tick, not straight from replaceScene. The local
    // reference keeps the layer alive after its scene has gone.
    tick(0.016f);
    EXPECT_EQ(log, (Log{"l.began", "l.cancelled"}));
    EXPECT_EQ(d.getTouchDispatcher().activeTouchCount(), 0u);
}

namespace {
class BackKeyLayer : public Layer {
  public:
    BackKeyLayer(Log* log, std::string name) : log_(log), name_(std::move(name)) {}
    void keyBackClicked() override {
        log_->push_back(name_);
        if (onBack) onBack();
    }
    std::function<void()> onBack;

  private:
    Log* log_;
    std::string name_;
};
}  // namespace

TEST_F(TouchTest, BackKeyReachesRegisteredDelegatesNewestFirst) {
    auto menu = make<BackKeyLayer>(&log, "menu");
    auto street = make<BackKeyLayer>(&log, "street");
    scene->addChild(street);
    scene->addChild(menu);
    // The menu is enabled last, which makes it the newest delegate and the first to be called.
    street->setKeypadEnabled(true);
    menu->setKeypadEnabled(true);
    // Registering again through the dispatcher does not double the calls.
    d.getKeypadDispatcher().addDelegate(menu.get());
    d.dispatchBackKey();
    EXPECT_EQ(log, (Log{"menu", "street"}));
    log.clear();

    // A delegate that removes itself and the next during the press: the rest hear nothing more.
    menu->onBack = [&] {
        menu->setKeypadEnabled(false);
        street->removeFromParent();
    };
    d.dispatchBackKey();
    EXPECT_EQ(log, (Log{"menu"}));
    log.clear();
    d.dispatchBackKey();
    EXPECT_TRUE(log.empty());
    // Zero shows that leaving the scene unregisters a delegate just as disabling its keypad does.
    EXPECT_EQ(d.getKeypadDispatcher().delegateCount(), 0u);
}
