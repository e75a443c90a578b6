#pragma once
// A GameApp on a temporary data directory, the shipped world and texts, a virtual clock, the
// recording audio device and a recording host. Screens are stand-ins that record what the
// shell asks of them (the real screens live in their own areas).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/GameSandbox.h"
#include "app/Common.h"
#include "app/GameApp.h"
#include "data/DataManager.h"
#include "data/SettingsManager.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/UserDefaults.h"
#include "platform/IAPWrapperX.h"
#include "platform/MainThreadQueue.h"
#include "street/GameScreens.h"
#include "test_support/RecordingHost.h"

// Records the shell's calls on a screen.
class StandInScreen : public engine::Layer, public RoutedScreen {
  public:
    // The journal is borrowed and has to outlive the screen; with null nothing is recorded.
    explicit StandInScreen(std::string kind, std::vector<std::string>* journal)
        : kind_(std::move(kind)), journal_(journal) {}
    void addAsKeyboardDelegate() override { note("addAsKeyboardDelegate"); }
    void removeAsKeyboardDelegate() override { note("removeAsKeyboardDelegate"); }
    void showParentalGate(int action) override { note("showParentalGate " + std::to_string(action)); }
    const std::string& kind() const { return kind_; }

  protected:
    // Entries read "kind: what", for example "street: updateMoneyHUD 1", so one journal can hold
    // several screens in the order they were called.
    void note(const std::string& what) {
        if (journal_) journal_->push_back(kind_ + ": " + what);
    }

  private:
    std::string kind_;
    std::vector<std::string>* journal_;
};

// Stands for the street layer, which the shell reaches through StreetRoutes. Flags are noted as 1
// or 0 and numbers as decimal text, so a test can compare whole lines.
class StandInStreet : public StandInScreen, public StreetRoutes {
  public:
    StandInStreet(int city, std::vector<std::string>* journal)
        : StandInScreen("street", journal), city(city) {}
    void userLeftCitySelect() override { note("userLeftCitySelect"); }
    void userLeftSettings() override { note("userLeftSettings"); }
    void userLeftWardrobe() override { note("userLeftWardrobe"); }
    void userLeftChallenge() override { note("userLeftChallenge"); }
    void userLeftPhotoshoot() override { note("userLeftPhotoshoot"); }
    void userLeftShop() override { note("userLeftShop"); }
    void userTransferedFromWardrobeToPhotoshoot() override { note("wardrobeToPhotoshoot"); }
    void userTransferedFromPhotoshootToWardrobe() override { note("photoshootToWardrobe"); }
    void userLeftExclusive() override { note("userLeftExclusive"); }
    void updateMoneyHUD(bool animated) override {
        note(std::string("updateMoneyHUD ") + (animated ? "1" : "0"));
    }
    void stopAmbientSound() override { note("stopAmbientSound"); }
    void restartAmbientSound() override { note("restartAmbientSound"); }
    void screenshotSaveFinished(bool saved) override {
        note(std::string("screenshotSaveFinished ") + (saved ? "1" : "0"));
    }
    void screenshotEmailFinished(int sent) override {
        note("screenshotEmailFinished " + std::to_string(sent));
    }
    // Answers no screen and notes nothing, so the street stays the top screen.
    RoutedScreen* openCitySelect() override { return nullptr; }
    void rebuildForPurchaseAnswer() override { note("rebuildForPurchaseAnswer"); }
    void showPurchaseAnswer(int state, int reward) override {
        note("showPurchaseAnswer " + std::to_string(state) + " " + std::to_string(reward));
    }
    void showPurchaseRequestRefused() override { note("showPurchaseRequestRefused"); }
    void showVideoReward(int amount) override { note("showVideoReward " + std::to_string(amount)); }
    std::string topScreenName() const override { return "StreetLayer"; }

    // The number the shell passed to the street maker, kept so that tests can check which city was
    // opened.
    int city;
};

class AppTest : public ::testing::Test {
  protected:
    // Midnight exactly, so advancing by 86400 seconds lands on the next UTC day, while the short
    // runs in between stay within the same one.
    static constexpr double kEpoch = 1767225600.0;  // 2026-01-01 00:00:00 UTC

    void SetUp() override {
        dir = sandbox::makeScratchDir("trendora-app");
        ASSERT_FALSE(dir.empty());
        host = std::make_shared<RecordingHost>();
        sandbox::Process process =
            sandbox::prepare(dir, {std::string(TRENDORA_SOURCE_DIR) + "/assets"}, kEpoch, host);
        clock = process.clock;
        audio = process.audio;
        setWindow(480, 320);
        // Drops makers that an earlier test may have left in the shared table.
        screenMakers() = ScreenMakers();
    }

    void TearDown() override {
        app.reset();
        screenMakers() = ScreenMakers();
        engine::Director::getInstance().reset();
        sandbox::release(dir);
    }

    static void setWindow(float w, float h) {
        auto& d = engine::Director::getInstance();
        d.setContentScaleFactor(1.0f);
        d.setFrameSizeInPixels({w, h});
    }

    // Every screen is a stand-in that writes into `journal`.
    void standInScreens() {
        auto& m = screenMakers();
        // Builds a maker for one plain screen. The maker keeps `this` and the literal's pointer,
        // so it must not be used after the fixture is gone.
        auto menu = [this](const char* kind) {
            return [this, kind]() -> engine::RefPtr<engine::Layer> {
                return engine::make<StandInScreen>(kind, &journal);
            };
        };
        // The resume flag goes into the kind, which lets a test tell the two splash modes apart.
        m.splash = [this](bool resume) -> engine::RefPtr<engine::Layer> {
            return engine::make<StandInScreen>(resume ? "splash(resume)" : "splash", &journal);
        };
        m.mainMenu = menu("mainMenu");
        m.tutorial = menu("tutorial");
        m.characterCreate = menu("characterCreate");
        m.creditCardRefill = menu("creditCardRefill");
        m.street = [this](int city) -> engine::RefPtr<engine::Layer> {
            return engine::make<StandInStreet>(city, &journal);
        };
    }

    // With launch false it stops after initInstance: data, settings and services are there, but no
    // scene. A failed launch is an EXPECT, as ASSERT cannot be used in a function that returns a
    // value.
    GameApp& startApp(bool launch = true) {
        app = std::make_unique<GameApp>();
        registerGameScreens(screenMakers());
        app->initInstance();
        if (launch) {
            EXPECT_TRUE(app->applicationDidFinishLaunching()) << app->startError();
        }
        return *app;
    }

    // Advances the game by `seconds` in whole frames.
    void runFor(double seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.1 seconds gives 6.5, cut to 6 frames. The
        // clock moves before each tick, so the frame already sees the new time.
        int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            clock->advance(1.0 / 60.0);
            engine::Director::getInstance().tick(1.0f / 60.0f);
        }
    }

    // Null while there is no game scene, when its slot is empty or when the layer in it is not a
    // StandInStreet.
    StandInStreet* street() const {
        return app->gameScene ? dynamic_cast<StandInStreet*>(app->gameScene->currentLayer.get()) : nullptr;
    }

    std::string dir;
    std::shared_ptr<engine::VirtualClock> clock;
    // Not owned by the fixture; it comes from the sandbox's process.
    engine::RecordingAudioDevice* audio = nullptr;
    std::shared_ptr<RecordingHost> host;
    std::unique_ptr<GameApp> app;
    std::vector<std::string> journal;
    // Begins with the fixture, before startApp, so lines logged during launch can be checked too.
    engine::LogCapture log;
};
