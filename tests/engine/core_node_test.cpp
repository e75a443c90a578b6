#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/ActionInterval.h"
#include "engine/Layer.h"
#include "engine/ParallaxNode.h"

using namespace engine;
using engine::testing::CoreTest;
using engine::testing::expectNear;

namespace {

// Records life-cycle calls so order and clean-up are visible.
class Probe : public Node {
  public:
    explicit Probe(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void onEnter() override {
        log_->push_back(name_ + ".enter");
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back(name_ + ".exit");
        Node::onExit();
    }
    void cleanup() override {
        log_->push_back(name_ + ".cleanup");
        Node::cleanup();
    }
    ~Probe() override { log_->push_back(name_ + ".deleted"); }

  private:
    std::vector<std::string>* log_;
    std::string name_;
};

std::vector<int> tagsOf(const Node& n) {
    std::vector<int> out;
    for (auto& c : n.getChildren()) out.push_back(c->getTag());
    return out;
}

}  // namespace

TEST_F(CoreTest, ChildrenSortByZThenArrival) {
    auto parent = make<Node>();
    parent->addChild(make<Node>(), 1, 10);
    parent->addChild(make<Node>(), 0, 20);
    parent->addChild(make<Node>(), 1, 30);
    parent->addChild(make<Node>(), -1, 40);
    parent->addChild(make<Node>(), 0, 50);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{40, 20, 50, 10, 30}));

    // Reordering to an existing z puts the child after those already there.
    parent->reorderChild(parent->getChildByTag(10), 0);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{40, 20, 50, 10, 30}));
    parent->reorderChild(parent->getChildByTag(20), 1);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{40, 50, 10, 30, 20}));
}

TEST_F(CoreTest, RemovalRunsExitAndCleanupAndReleases) {
    std::vector<std::string> log;
    {
        auto a = make<Probe>(&log, "a");
        a->addChild(make<Probe>(&log, "b"));
        scene->addChild(a, 0, 7);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "b.enter"}));
    log.clear();
    scene->removeChildByTag(7, true);
    EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.exit", "a.cleanup", "b.cleanup", "a.deleted",
                                             "b.deleted"}));
}

TEST_F(CoreTest, CleanupStopsActionsAndSchedulesOfTheSubtree) {
    auto parent = make<Node>();
    auto child = make<Node>();
    parent->addChild(child);
    scene->addChild(parent);
    int calls = 0;
    child->schedule([&](float) { ++calls; }, "count", 0);
    child->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    tick(0.25f);
    EXPECT_EQ(calls, 1);

    RefPtr<Node> keep = parent;
    parent->removeFromParent(true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("count"));
    // Re-added after clean-up: nothing of the old work comes back.
    scene->addChild(keep);
    tick(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(child->getPositionX(), 25);
}

TEST_F(CoreTest, RemovalWithoutCleanupKeepsWorkForLater) {
    auto node = make<Node>();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    tick(0.25f);
    RefPtr<Node> keep = node;
    node->removeFromParent(false);
    tick(0.25f);  // off stage: paused
    EXPECT_FLOAT_EQ(node->getPositionX(), 25);
    scene->addChild(keep);
    tick(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
}

TEST_F(CoreTest, TransformsThroughNestedRotationScaleAndAnchor) {
    auto outer = make<Node>();
    outer->setContentSize({100, 50});
    outer->setAnchorPoint({0.5f, 0.5f});
    outer->setPosition(200, 100);
    outer->setRotation(90);  // clockwise
    auto inner = make<Node>();
    inner->setContentSize({10, 10});
    inner->setScale(2);
    inner->setPosition(60, 25);  // 10 right of outer's centre
    outer->addChild(inner);
    scene->addChild(outer);

    // Outer's centre sits at its position; a point right of centre turns to below it.
    expectNear(outer->convertToWorldSpace({50, 25}), {200, 100});
    expectNear(outer->convertToWorldSpace({60, 25}), {200, 90});
    // inner's (5, 0) -> outer (70, 25) -> 20 right of centre -> 20 below.
    expectNear(inner->convertToWorldSpace({5, 0}), {200, 80});
    expectNear(inner->convertToNodeSpace({200, 80}), {5, 0});
    // AR variants measure from the anchor (inner's anchor is its bottom-left).
    expectNear(outer->convertToNodeSpaceAR({200, 90}), {10, 0});
    expectNear(outer->convertToWorldSpaceAR({10, 0}), {200, 90});

    // The bounding box of a quarter-turned 100x50 box is 50x100 around the centre.
    Rect bb = outer->getBoundingBox();
    EXPECT_NEAR(bb.minX(), 175, 1e-3);
    EXPECT_NEAR(bb.minY(), 50, 1e-3);
    EXPECT_NEAR(bb.size.width, 50, 1e-3);
    EXPECT_NEAR(bb.size.height, 100, 1e-3);
}

TEST_F(CoreTest, LayersIgnoreTheirAnchorForPlacementButScaleAboutIt) {
    auto layer = make<Layer>();
    layer->setContentSize({100, 100});
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace({0, 0}), {10, 20});
    layer->setScale(0.5f);
    // Scaled about its centre (60, 70).
    expectNear(layer->convertToWorldSpace({0, 0}), {35, 45});
    expectNear(layer->convertToWorldSpace({50, 50}), {60, 70});
}

TEST_F(CoreTest, OpacityAndColourCascadeOnlyWhenAsked) {
    auto parent = make<Node>();
    auto child = make<Node>();
    child->setOpacity(128);
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    EXPECT_EQ(child->getOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    // A child added later picks up the cascade at once.
    auto late = make<Node>();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 0);
    EXPECT_EQ(late->getDisplayedColor(), (Color3B{255, 0, 128}));
}

TEST_F(CoreTest, PauseSubtreeStopsEverythingBelowAndResumes) {
    auto root = make<Node>();
    auto child = make<Node>();
    auto grandchild = make<Node>();
    child->addChild(grandchild);
    root->addChild(child);
    scene->addChild(root);
    int calls = 0;
    grandchild->schedule([&](float) { ++calls; }, "tick", 0);
    child->runAction(MoveBy::create(1.0f, Vec2(0, 100)));

    root->pauseSubtree();
    tick(0.5f, 2);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(child->getPositionY(), 0);
    root->resumeSubtree();
    tick(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(child->getPositionY(), 50);
}

TEST_F(CoreTest, ParallaxChildrenMoveAtTheirRatio) {
    auto parallax = make<ParallaxNode>();
    auto band = make<Node>();
    auto street = make<Node>();
    parallax->addChild(band, 1, Vec2(0.1f, 0), Vec2(0, 0));
    parallax->addChild(street, 1, Vec2(0.4f, 1), Vec2(5, 0));
    scene->addChild(parallax);
    parallax->setPosition(-100, 20);
    expectNear(band->convertToWorldSpace({0, 0}), {-10, 0});
    expectNear(street->convertToWorldSpace({0, 0}), {-35, 20});
    // A child without a ratio is refused.
    parallax->addChild(make<Node>(), 0);
    EXPECT_EQ(parallax->getChildrenCount(), 2u);
    parallax->removeChild(band.get(), true);
    parallax->setPosition(-200, 0);
    expectNear(street->convertToWorldSpace({0, 0}), {-75, 0});
}

TEST_F(CoreTest, MovingAChildBetweenParentsKeepsItAlive) {
    auto a = make<Node>();
    auto b = make<Node>();
    scene->addChild(a);
    scene->addChild(b);
    Node* raw = new Node;
    a->addChild(RefPtr<Node>(raw));
    EXPECT_EQ(raw->referenceCount(), 1);
    b->addChild(RefPtr<Node>(raw));
    EXPECT_EQ(raw->getParent(), b.get());
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_TRUE(raw->isRunning());
}

TEST_F(CoreTest, HitTestsThroughScaledTurnedParents) {
    // A 40x20 button, anchored at its centre, inside a panel scaled 2x and turned a quarter
    // clockwise about the panel's centre.
    auto panel = make<Layer>();
    panel->setContentSize({100, 100});
    panel->setPosition(100, 50);  // bottom-left; centre at (150, 100)
    panel->setScale(2);
    panel->setRotation(90);
    auto button = make<Node>();
    button->setContentSize({40, 20});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(70, 50);  // 20 right of the panel's centre
    panel->addChild(button);
    scene->addChild(panel);

    // In the world the button's centre is 40 below the panel's centre and it is 40 wide, 80 tall.
    struct Case {
        Vec2 world;
        bool inside;
    };
    const Case cases[] = {
        {{150, 60}, true},                        // centre
        {{150, 21}, true},                        // near the far end (the button's right edge maps downwards)
        {{150, 19}, false},                       // past it
        {{169, 60}, true},                        // near the side
        {{171, 60}, false}, {{150, 101}, false},  // above the button, at the panel's centre
    };
    for (const auto& c : cases) {
        Vec2 local = button->convertToNodeSpace(c.world);
        bool inside = Rect(0, 0, 40, 20).containsPoint(local);
        EXPECT_EQ(inside, c.inside) << c.world.x << "," << c.world.y << " -> " << local.x << "," << local.y;
    }
    // The bounding box of the button in the panel is unturned; in the world it is 40x80.
    Rect inPanel = button->getBoundingBox();
    EXPECT_NEAR(inPanel.size.width, 40, 1e-3);
    Rect world = panel->nodeToWorldTransform().applyToRect(inPanel);
    EXPECT_NEAR(world.size.width, 40, 1e-3);
    EXPECT_NEAR(world.size.height, 80, 1e-3);
    EXPECT_NEAR(world.midY(), 60, 1e-3);
}

TEST_F(CoreTest, APausedNodeKeepsNewActionsAndSchedulesWaiting) {
    auto node = make<Node>();
    scene->addChild(node);
    node->pauseSchedulerAndActions();
    int calls = 0;
    node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    node->schedule([&](float) { ++calls; }, "k", 0);
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(calls, 0);
    node->resumeSchedulerAndActions();
    tick(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, ANodeCannotBeAddedBelowItself) {
    auto a = make<Node>();
    auto b = make<Node>();
    a->addChild(b);
    a->addChild(a);
    b->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

TEST_F(CoreTest, AParallaxNodeRefusingItsAncestorKeepsNoEntryForIt) {
    auto holder = make<Node>();
    auto parallax = make<ParallaxNode>();
    holder->setPosition(7, 3);
    holder->addChild(parallax);
    scene->addChild(holder);
    parallax->addChild(holder, 0, Vec2(0.5f, 0.5f), Vec2(0, 0));
    EXPECT_EQ(parallax->getChildrenCount(), 0u);
    EXPECT_EQ(holder->getParent(), scene.get());
    // The refused node is not moved as if it were a parallax child.
    parallax->setPosition(-100, 0);
    tick(1.0f / 60.0f);
    expectNear(holder->getPosition(), {7, 3});
}
