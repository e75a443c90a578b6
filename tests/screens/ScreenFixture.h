#pragma once
// A headless game for screen tests: GameApp set up (not launched) on a temporary data
// directory with the generated resource pack, a virtual clock, the recording audio device and a
// recording host; a running empty scene to put a screen on; window sizes as the launch fits
// them (high resolution except on the large layout); touches and time as a player gives them;
// and PNG screenshots through the headless software renderer under build/screens-shots/.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/GameSandbox.h"
#include "app/Common.h"
#include "app/GameApp.h"
#include "app/GameScene.h"
#include "app/RoutedScreens.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Lumo_I18n.h"
#include "data/SettingsManager.h"
#include "data/Shop.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ImageCodecs.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/Renderer.h"
#include "engine/RendererFactory.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/UserDefaults.h"
#include "platform/IAPWrapperX.h"
#include "platform/MainThreadQueue.h"
#include "street/GameScreens.h"
#include "test_support/RecordingHost.h"

namespace screentest {

// Every node below `root` (root included) that is a T, in drawing-tree order.
template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
    if (!root) return;
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (const auto& child : root->getChildren()) collect<T>(child.get(), out);
}
template <class T>
std::vector<T*> findAll(engine::Node* root) {
    std::vector<T*> out;
    collect<T>(root, out);
    return out;
}
// Whether a label is the drop shadow of another (black at opacity 200).
inline bool isShadow(const engine::Label* l) {
    engine::Color3B c = l->getColor();
    return c.r == 0 && c.g == 0 && c.b == 0 && l->getOpacity() == 200;
}
// The first label below `root` showing exactly `text` (not a shadow), or null.
inline engine::Label* findLabel(engine::Node* root, const std::string& text) {
    for (engine::Label* l : findAll<engine::Label>(root))
        if (l->getString() == text && !isShadow(l)) return l;
    return nullptr;
}
// Labels below `root` showing `text`, shadows included.
inline int countLabels(engine::Node* root, const std::string& text) {
    int n = 0;
    for (engine::Label* l : findAll<engine::Label>(root)) n += l->getString() == text;
    return n;
}
// The first sprite below `root` made from `file`, or null.
inline engine::Sprite* findSprite(engine::Node* root, const std::string& file) {
    for (engine::Sprite* s : findAll<engine::Sprite>(root))
        if (s->textureName() == file) return s;
    return nullptr;
}
// The first menu item below `root` with `tag`, or null.
inline engine::MenuItem* findItem(engine::Node* root, int tag) {
    for (engine::MenuItem* m : findAll<engine::MenuItem>(root))
        if (m->getTag() == tag) return m;
    return nullptr;
}
// The window point at the centre of a node.
inline engine::Vec2 centreOf(engine::Node* node) {
    engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}
// A position inside `parent` as fractions of its content size.
inline engine::Vec2 fractionOf(engine::Node* parent, engine::Vec2 p) {
    engine::Size s = parent->getContentSize();
    return engine::Vec2(p.x / s.width, p.y / s.height);
}

// The recording host, answering whether a resource exists as the desktop host does: by the
// files on the search paths. (Answering "no" made every shelf take its pictures from the worn
// sheet, whose frames are elsewhere than the shop sheet's, so items with their own shop sheet
// showed a cut-out of another picture.) Set `resourcesFromFiles` false to script the answer.
class ScreenHost : public RecordingHost {
  public:
    bool resourcesFromFiles = true;
    std::optional<HostValue> call(const HostMethod& method, const HostArgs& args) override {
        const std::string* name = resourcesFromFiles && method.name == "doesResourceExist" && !args.empty()
                                      ? std::get_if<std::string>(&args[0])
                                      : nullptr;
        if (!name) return RecordingHost::call(method, args);
        RecordingHost::call(method, args);  // recorded all the same
        return std::optional<HostValue>(std::in_place, engine::FileUtils::getInstance().isFileExist(*name));
    }
};

class ScreenTest : public ::testing::Test {
  protected:
    static constexpr double kEpoch = 1767225600.0;  // 2026-01-01 00:00:00 UTC

    void SetUp() override {
        dir = sandbox::makeScratchDir("trendora-screens");
        ASSERT_FALSE(dir.empty());
        host = std::make_shared<ScreenHost>();
        sandbox::Process process = sandbox::prepare(
            dir, {std::string(TRENDORA_BUILD_DIR) + "/assets", std::string(TRENDORA_SOURCE_DIR) + "/assets"},
            kEpoch, host);
        clock = process.clock;
        audio = process.audio;
        srand48(12345);
        engine::Device::setLocale("en");
        app = std::make_unique<GameApp>();
        registerGameScreens(screenMakers());
        app->initInstance();
        useWindow(480, 320);
    }

    void TearDown() override {
        scene = nullptr;
        engine::Director::getInstance().reset();
        app.reset();
        engine::Director::getInstance().setRenderer(nullptr);
        frame.reset();
        engine::Texture::forgetUploadedTextures();
        sandbox::release(dir);
    }

    // A window of w x h points fitted as the launch fits it, with a fresh running scene.
    void useWindow(float w, float h) {
        auto& d = engine::Director::getInstance();
        scene = nullptr;
        d.reset();
        d.setRenderer(nullptr);
        frame.reset();
        engine::Texture::forgetUploadedTextures();
        // Pictures are loaded at the content scale of their window: a new window starts afresh.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        d.enableHighResolution(false);
        d.setFrameSizeInPixels({w, h});
        bool large = w == 1024.0f || h == 1024.0f;
        d.enableHighResolution(!large);
        d.setFrameSizeInPixels(engine::Size(w, h) * d.getContentScaleFactor());
        GameApp::Fitting fit = GameApp::computeFitting(w, h);
        app->imageScale = fit.imageScale;
        app->excess = fit.excess;
        scene = engine::make<engine::Scene>();
        scene->init();
        d.runWithScene(scene);
    }

    // Texts in `code` ("en", "fr", "de", ...), as a device in that language loads them.
    void useLanguage(const std::string& code) {
        engine::Device::setLocale(code);
        app->i18n = std::make_unique<Lumo_I18n>(engine::Device::getLanguageNumber());
        app->i18n->loadLocalisation();
    }

    // The game scene as the running scene (the coin-pack popup schedules the store request on
    // it); a plain scene otherwise.
    void runGameScene() {
        auto gs = engine::make<GameScene>();
        ASSERT_TRUE(gs->init());
        app->gameScene = gs;
        engine::Director::getInstance().replaceScene(gs);
        engine::Director::getInstance().tick(0);
        scene = gs;
    }

    // Advances the game by `seconds` in whole 1/60 s frames on the virtual clock.
    void runFor(double seconds) {
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            clock->advance(1.0 / 60.0);
            engine::Director::getInstance().tick(1.0f / 60.0f);
        }
    }

    static void tap(engine::Vec2 p, int id = 1) {
        engine::Director::getInstance().dispatchTouchesBegan({{id, p}});
        engine::Director::getInstance().dispatchTouchesEnded({{id, p}});
    }
    static void tap(engine::Node* node) { tap(centreOf(node)); }

    // A headless renderer of the window's size on the director (screens that draw off-screen
    // while they are built need one before they open); false when none can be made.
    bool useRenderer() {
        auto& d = engine::Director::getInstance();
        engine::Size px = d.getWinSizeInPixels();
        if (!frame || frame->targetWidth() != static_cast<int>(px.width) ||
            frame->targetHeight() != static_cast<int>(px.height)) {
            d.setRenderer(nullptr);
            frame = engine::createHeadlessRenderer(static_cast<int>(px.width), static_cast<int>(px.height));
            if (!frame) return false;
            d.setRenderer(frame.get());
        }
        return true;
    }
    // Draws the running scene and writes build/screens-shots/<name>.png; answers the path.
    std::string screenshot(const std::string& name) {
        auto& d = engine::Director::getInstance();
        if (!useRenderer()) return "";
        d.render();
        engine::Image image;
        if (!image.assign(frame->targetWidth(), frame->targetHeight(), frame->readPixels())) return "";
        std::string out = std::string(TRENDORA_BUILD_DIR) + "/screens-shots";
        std::filesystem::create_directories(out);
        std::string path = out + "/" + name + ".png";
        if (!engine::savePng(image, path)) return "";
        return path;
    }
    // "480x320" / "1024x768" for screenshot names.
    static std::string windowName() {
        engine::Size s = engine::Director::getInstance().getWinSize();
        return std::to_string(static_cast<int>(s.width)) + "x" + std::to_string(static_cast<int>(s.height));
    }

    std::string text(const char* key) { return app->getLocalisedString(key); }

    DataManager* dm() const { return app->dataManager.get(); }
    void setMoney(int32_t amount) { dm()->giveUserMoney(amount - dm()->getThePlayer()->money); }

    // Makes the first shop of the world for which `want` holds the current one (its city too);
    // null when the world has none.
    Shop* chooseFirstShop(const std::function<bool(const Shop&)>& want) {
        const auto& cities = dm()->getCitiesForWorld();
        for (int c = 0; c < static_cast<int>(cities.size()); ++c) {
            dm()->userChoseCity(c);
            const auto& shops = dm()->getShopsForCurrentCity();
            for (int s = 0; s < static_cast<int>(shops.size()); ++s)
                if (want(*shops[s])) {
                    dm()->userChoseShop(s);
                    return shops[s].get();
                }
        }
        return nullptr;
    }

    // Buys (free) `n` not yet owned items of `type` from the world; answers their names.
    std::vector<std::string> buyItems(int type, size_t n) {
        std::vector<std::string> out;
        const auto& cities = dm()->getCitiesForWorld();
        for (size_t c = 0; c < cities.size() && out.size() < n; ++c) {
            dm()->userChoseCity(static_cast<int>(c));
            const auto& shops = dm()->getShopsForCurrentCity();
            for (size_t s = 0; s < shops.size() && out.size() < n; ++s) {
                dm()->userChoseShop(static_cast<int>(s));
                const auto& items = dm()->getItemsForCurrentShop();
                for (size_t k = 0; k < items.size() && out.size() < n; ++k) {
                    const Item& item = *items[k];
                    if (item.isExclusive || item.type != type || ItemPictures::isTShirt(item.name) ||
                        ItemPictures::replacesHair(item.name) ||
                        dm()->doesUserOwnItemInAnyStyle(item.name) >= 0)
                        continue;
                    if (dm()->userBoughtItem(static_cast<int>(k), 0, 0, -1) == 0) out.push_back(item.name);
                }
            }
        }
        return out;
    }

    std::string dir;
    std::shared_ptr<engine::VirtualClock> clock;
    engine::RecordingAudioDevice* audio = nullptr;
    std::shared_ptr<RecordingHost> host;
    std::unique_ptr<engine::Renderer> frame;  // before app and scene: outlives their textures
    std::unique_ptr<GameApp> app;
    engine::RefPtr<engine::Scene> scene;
    engine::LogCapture log;
};

}  // namespace screentest
