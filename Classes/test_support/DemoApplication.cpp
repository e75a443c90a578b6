// The engine demo the runner shows until the game's application exists (and with --demo):
// one screen exercising the scene graph, actions, touches and the back key.
#include "test_support/DemoApplication.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSnow.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace app {
namespace {

using namespace engine;

// Builds one layer whose init fills it with pictures, tiles, texts and a menu, and after that
// everything is driven by engine callbacks. The frame update moves an orbiting tile, a touch
// spawns a short-lived tile with sparks, and the menu items call back into the layer. The z-orders
// given to addChild, from 0 for the sky to 10 for the sparks, decide what covers what. The looping
// tiles are found again by tag, while the orbiter, the status label and the snow are kept in
// members for the callbacks. The application class puts the layer in a scene and hands that to the
// director.
constexpr Color4B kBackground{252, 236, 242, 255};
// Six entries are a rule here: addTiles indexes the palette directly with 0 to 5 and touchBegan
// takes its counter modulo 6, so a shorter list would be read past its end.
constexpr Color4B kPalette[] = {
    {255, 179, 186, 255}, {255, 223, 186, 255}, {255, 255, 186, 255},
    {186, 255, 201, 255}, {186, 225, 255, 255}, {214, 190, 255, 255},
};

// A rounded-looking tile: a coloured square with a lighter inset.
RefPtr<LayerColor> makeTile(Color4B colour, float size) {
    auto tile = make<LayerColor>(colour, size, size);
    // With the anchor respected and set to the middle, setPosition places the tile's centre, which
    // the orbit and the tile under a finger rely on.
    tile->setIgnoreAnchorPointForPosition(false);
    tile->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Each channel goes halfway to 255, so the result cannot overflow the cast: green 179 becomes
    // 179 + 76 / 2 = 217, and 255 stays 255.
    Color4B light{static_cast<uint8_t>(colour.r + (255 - colour.r) / 2),
                  static_cast<uint8_t>(colour.g + (255 - colour.g) / 2),
                  static_cast<uint8_t>(colour.b + (255 - colour.b) / 2), 255};
    // The inset takes 0.6 of the side and starts 0.2 in, which leaves an equal border all round: a
    // tile of 24 gets an inset of 14.4 with 4.8 on each side.
    auto inset = make<LayerColor>(light, size * 0.6f, size * 0.6f);
    inset->setPosition(Vec2(size * 0.2f, size * 0.2f));
    tile->addChild(inset);
    return tile;
}

class DemoLayer : public LayerColor {
  public:
    // Only input is switched on here. The children are made in init, which has to run before the
    // layer gets frames or touches.
    DemoLayer() : LayerColor(kBackground) {
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }

    bool init() override {
        Size win = Director::getInstance().getWinSize();
        // The constructor passed a colour and no size, so the layer is stretched to the window
        // here.
        changeWidthAndHeight(win.width, win.height);
        addStreet(win);
        addTiles(win);
        addTexts(win);
        addMenu(win);
        addParticles(win);

        // A slow orbit around the centre top.
        orbiter_ = makeTile(Color4B{255, 154, 162, 255}, 24);
        addChild(orbiter_, 6);
        // Frames are asked for only once orbiter_ is set, because update uses it without a null
        // check.
        scheduleUpdate();
        log("#DEMO: engine demo ready (%.0fx%.0f points, scale %.0f)", win.width, win.height,
            Director::getInstance().getContentScaleFactor());
        return true;
    }

    // A Paris street from the resource pack: sky, houses, shop fronts from a sheet, a car driving
    // by and a walking passer-by animated from her sheet. Missing pictures only cost the log line.
    void addStreet(Size win) {
        if (auto sky = Sprite::create("Paris_background.png")) {
            sky->setPosition(Vec2(win.width / 2, win.height / 2));
            // The larger of the two ratios makes the picture cover the window, with the surplus
            // running over the edges. In a 480x320 window a 960x480 picture gives 0.5 and 0.67,
            // and 0.67 fills both directions. The floor of 1 avoids dividing by a zero size.
            float cover = std::max(win.width / std::max(1.0f, sky->getContentSize().width),
                                   win.height / std::max(1.0f, sky->getContentSize().height));
            sky->setScale(cover);
            addChild(sky, 0);
        }
        if (auto houses = Sprite::create("Paris_layer1.png")) {
            houses->setAnchorPoint(Vec2(0.5f, 0));
            // The houses stand at 40 while the pavement, 44 high and one layer further forward,
            // hides their lowest 4 points, so no gap shows between them.
            houses->setPosition(Vec2(win.width / 2, 40));
            addChild(houses, 1);
        }
        auto pavement = make<LayerColor>(Color4B{205, 180, 219, 255}, win.width, 44);
        addChild(pavement, 2);

        auto& frames = SpriteFrameCache::getInstance();
        // The sheet has to be loaded before the sprites below are looked up by frame name.
        frames.addSpriteFramesWithFile("ParisStreet_Texturedata.plist");
        const char* fronts[] = {"Paris_belle.png", "Paris_patisserie.png", "Paris_parfumerie.png"};
        for (int i = 0; i < 3; ++i) {
            auto front = Sprite::createWithSpriteFrameName(fronts[i]);
            if (!front) continue;
            front->setAnchorPoint(Vec2(0.5f, 0));
            // The centres fall at 0.18, 0.50 and 0.82 of the width. They depend on the index
            // alone, so a skipped front leaves its gap and the others stay in place.
            front->setPosition(Vec2(win.width * (0.18f + 0.32f * static_cast<float>(i)), 44));
            front->setScale(0.52f);
            addChild(front, 3);
        }

        if (auto car = Sprite::create("Paris_car.png")) {
            car->setAnchorPoint(Vec2(0.5f, 0));
            car->setScale(0.8f);
            car->setPosition(Vec2(-80, 6));
            // MoveTo has a fixed target, so Place must return the car to the start or the second
            // round would have no distance to cover. The jump and the one-second wait happen 80
            // points outside the window.
            car->runAction(RepeatForever::create(
                Sequence::create(MoveTo::create(6.0f, Vec2(win.width + 80, 6)), Place::create(Vec2(-80, 6)),
                                 DelayTime::create(1.0f))));
            addChild(car, 5);
        }

        frames.addSpriteFramesWithFile("Paris_npc01_Texturedata.plist");
        std::vector<std::string> walk;
        // The names run from 01 to 08. The zero is part of the literal text, so a tenth frame
        // would need different padding.
        for (int f = 1; f <= 8; ++f) walk.push_back("Paris_npc01_0" + std::to_string(f) + ".png");
        if (auto walker = Sprite::createWithSpriteFrameName(walk[0])) {
            walker->setAnchorPoint(Vec2(0.5f, 0));
            walker->setPosition(Vec2(win.width + 30, 30));
            // Two actions run side by side on the walker: the eight frames repeat every 0.8
            // seconds while the crossing takes 9.
            walker->runAction(
                RepeatForever::create(Animate::create(Animation::createWithSpriteFrameNames(walk, 0.1f))));
            walker->runAction(RepeatForever::create(Sequence::create(
                MoveTo::create(9.0f, Vec2(-30, 30)), Place::create(Vec2(win.width + 30, 30)))));
            addChild(walker, 4);
        }
    }

    void addTexts(Size win) {
        auto title = Label::create("ENGINE DEMO", "Arial-BoldMT", 26);
        title->setPosition(Vec2(win.width / 2, win.height - 28));
        addChild(title, 8);
        // This text is never changed after creation, so it can have a shadow, unlike the status
        // line below.
        Label::addDropShadow(title.get());
        status_ = Label::create("Tap anywhere. Esc leaves.", "arial", 13);
        status_->setPosition(Vec2(win.width / 2, win.height - 54));
        status_->setColor(Color3B{90, 60, 110});  // plain: a drop shadow would keep the old text
        addChild(status_, 8);
    }

    // Three buttons from the interface pictures, each with a caption.
    void addMenu(Size win) {
        struct Entry {
            const char* caption;
            std::function<void()> action;
        };
        Entry entries[] = {
            {"Bounce", [this] { bounceTiles(); }},
            {"Snow", [this] { toggleSnow(); }},
            {"Sparkle", [this] { sparkle(Vec2(240, 200)); }},
        };
        std::vector<RefPtr<MenuItem>> items;
        for (auto& e : entries) {
            // The callback copies the caption and the action, because the entries array is gone by
            // the time a button is pressed.
            auto item = MenuItemSprite::create(
                Sprite::create("UI_Button.png"), Sprite::create("UI_Button_selected.png"), nullptr,
                [this, caption = std::string(e.caption), action = e.action](MenuItem*) {
                    log("#DEMO: menu %s", caption.c_str());
                    status_->setString(caption + "!");
                    action();
                });
            auto caption = Label::create(e.caption, "Arial-BoldMT", 12);
            caption->setPosition(Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
            item->addChild(caption, 1);
            items.push_back(item);
        }
        auto menu = Menu::create(items);
        menu->alignItemsHorizontally(12);
        menu->setPosition(Vec2(win.width / 2, win.height - 90));
        addChild(menu, 9);
    }

    void addParticles(Size win) {
        snow_ = ParticleSnow::create(250);
        // The source sits 10 points above the top edge, so the flakes start out of sight.
        snow_->setPosition(Vec2(win.width / 2, win.height + 10));
        snow_->setStartSize(4);
        snow_->setEndSize(3);
        addChild(snow_, 7);
        (void)win;
    }

    void bounceTiles() {
        // The tags 100 to 105 are the ones addTiles gives out. The moves are relative, 24 up and
        // 24 down, so a bounce adds no lasting shift to a tile.
        for (int i = 0; i < 6; ++i)
            if (Node* tile = getChildByTag(100 + i))
                tile->runAction(Sequence::create(EaseOut::create(MoveBy::create(0.25f, Vec2(0, 24)), 2.0f),
                                                 EaseBounceOut::create(MoveBy::create(0.6f, Vec2(0, -24)))));
    }

    void toggleSnow() {
        // The particle system itself is asked whether it is running, so there is no separate flag
        // to keep in step.
        if (snow_->isActive())
            snow_->stopSystem();
        else
            snow_->resetSystem();
    }

    // A short burst of golden sparks that removes itself.
    void sparkle(Vec2 at) {
        auto burst = ParticleSystem::create(120);
        // Emitting 600 a second for 0.2 seconds gives 120 sparks, exactly the capacity the system
        // was created with. Change the three numbers together.
        burst->setDuration(0.2f);
        burst->setEmissionRate(600);
        burst->setLife(0.8f);
        burst->setLifeVar(0.3f);
        burst->setSpeed(140);
        burst->setSpeedVar(50);
        burst->setAngle(90);
        // A spread of 180 degrees either side of straight up covers the full circle.
        burst->setAngleVar(180);
        burst->setGravity(Vec2(0, -200));
        burst->setStartSize(7);
        burst->setEndSize(2);
        burst->setStartColor(Color4F{1.0f, 0.85f, 0.3f, 1.0f});
        burst->setEndColor(Color4F{1.0f, 0.5f, 0.7f, 0.0f});
        // Every touch adds a new system, so without this the finished ones would pile up as
        // children.
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(at);
        addChild(burst, 10);
    }

    // A row of tiles above the street, each with its own looping action.
    void addTiles(Size win) {
        for (int i = 0; i < 6; ++i) {
            auto tile = makeTile(kPalette[i], 24);
            // Dividing by seven leaves the same space at both edges as between the tiles: in a
            // width of 480 the centres run from about 69 to 411.
            float x = win.width * static_cast<float>(i + 1) / 7.0f;
            tile->setPosition(Vec2(x, 150));
            // bounceTiles finds the tiles by these tags, so both places must use the same base and
            // count.
            tile->setTag(100 + i);
            addChild(tile, 6);
            RefPtr<FiniteTimeAction> move;
            // Tiles 0 and 3 hop, 1 and 4 turn, 2 and 5 pulse and change tint. The hop and the
            // pulse end at the height and size they began with, so repeating them does not make a
            // tile drift or grow.
            switch (i % 3) {
                case 0:
                    move = Sequence::create(EaseSineInOut::create(MoveBy::create(1.0f, Vec2(0, 30))),
                                            EaseBounceOut::create(MoveBy::create(0.8f, Vec2(0, -30))));
                    break;
                case 1:
                    move = RotateBy::create(2.0f, 360.0f);
                    break;
                default:
                    move = Sequence::create(ScaleTo::create(0.7f, 1.4f), ScaleTo::create(0.7f, 1.0f),
                                            TintTo::create(0.5f, 255, 255, 255),
                                            TintTo::create(0.5f, 200, 200, 255));
            }
            // The delay is inside the loop and is waited out on every round, not just the first:
            // tile 0 never pauses, while tile 5 pauses 0.75 seconds each time.
            tile->runAction(RepeatForever::create(
                Sequence::create(DelayTime::create(0.15f * static_cast<float>(i)), move)));
        }
    }

    void update(float dt) override {
        t_ += dt;
        Size win = Director::getInstance().getWinSize();
        // The elapsed seconds serve as the angle in radians, so one turn takes about 6.3 seconds.
        // The path is a flat ellipse, 160 points to each side and 16 up and down.
        orbiter_->setPosition(Vec2(win.width / 2 + std::cos(t_) * 160, win.height - 40 + std::sin(t_) * 16));
    }

    bool touchBegan(Touch* touch) override {
        // A tile pops up where the finger lands and fades away.
        auto tile = makeTile(kPalette[(spawned_++) % 6], 28);
        tile->setPosition(touch->getLocation());
        // The tile starts small so that the scale action has something to grow from.
        tile->setScale(0.2f);
        addChild(tile, 7);
        // RemoveSelf has to come last: it takes the tile off the layer once the fade is over, and
        // nothing else removes it.
        tile->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.25f, 1.0f)),
                                         DelayTime::create(0.6f), FadeOut::create(0.4f),
                                         RemoveSelf::create()));
        sparkle(touch->getLocation());
        log("#DEMO: touch at %.0f,%.0f", touch->getLocation().x, touch->getLocation().y);
        return true;
    }

    void keyBackClicked() override {
        log("#DEMO: back key, leaving");
        Director::getInstance().end();
    }

  private:
    RefPtr<LayerColor> orbiter_;
    RefPtr<Label> status_;
    RefPtr<ParticleSystem> snow_;
    float t_ = 0;
    int spawned_ = 0;
};

class DemoApplication : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        auto scene = make<Scene>();
        scene->init();
        auto layer = make<DemoLayer>();
        // A failed init ends the launch before the director has been given a scene.
        if (!layer->init()) return false;
        scene->addChild(layer);
        Director::getInstance().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        log("#DEMO: entered background");
        // Animation is stopped here and started again in applicationWillEnterForeground, so the
        // two calls must stay a pair.
        Director::getInstance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        log("#DEMO: will enter foreground");
        Director::getInstance().startAnimation();
    }
};

}  // namespace

// Callers get the base type only, as the class itself is local to this source.
std::unique_ptr<Application> createDemoApplication() {
    return std::make_unique<DemoApplication>();
}

}  // namespace app
