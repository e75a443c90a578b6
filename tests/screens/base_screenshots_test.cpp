// Pictures of the curtain, every popup kind and the parental gate at the small and the large
// layout, written to build/screens-shots/ for a look (and checked to be more than a blank frame).
#include "ScreenFixture.h"
#include "app/MessagePopup.h"
#include "app/ParentalGateLayer.h"
#include "app/TrendoraLayer.h"
#include "data/Job.h"
#include "engine/LayerColor.h"

using namespace screentest;

namespace {

struct Window {
    float w, h;
};

// GoogleTest runs each test once per Window value. SetUp builds a backdrop and a TrendoraLayer on
// top of it, the tests call that layer's show methods through owner, and shoot writes and checks
// one picture of the result.
class ScreenshotTest : public ScreenTest, public ::testing::WithParamInterface<Window> {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The window is sized first because getWinSize is read below to place the label.
        useWindow(GetParam().w, GetParam().h);
        // Something behind the overlays, so the dimmer and the curtain show what they cover.
        auto content = engine::make<engine::LayerColor>(engine::Color4B{246, 214, 230, 255});
        // Order -1 keeps the backdrop behind the layer that is added afterwards with the default
        // order.
        scene->addChild(content, -1);
        auto label = engine::Label::create("Screen content", "Arial-BoldMT", GameApp::convertToiPadFloat(30));
        engine::Size win = engine::Director::getInstance().getWinSize();
        label->setColor({120, 70, 140});
        label->setPosition(win.width / 2, win.height * 0.8f);
        content->addChild(label);
        auto o = engine::make<TrendoraLayer>();
        ASSERT_TRUE(o->init());
        scene->addChild(o);
        // Plain pointer without ownership: the local handle o ends with SetUp, so the layer has to
        // stay in the scene while a test uses owner.
        owner = o.get();
    }
    // The window name in the file name keeps the runs at different sizes from overwriting each
    // other. A failed ASSERT leaves only shoot, so the test goes on to its next picture.
    void shoot(const std::string& name) {
        std::string path = screenshot(name + "_" + windowName());
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_GT(std::filesystem::file_size(path), 4000u) << path;
    }
    TrendoraLayer* owner = nullptr;
};

}  // namespace

TEST_P(ScreenshotTest, Curtain) {
    owner->showLoadingSprite();
    shoot("curtain_closed");
    owner->finishLoadingLayer();
    // 0.2 s catches the curtain on its way; after 0.6 s in total the controls must be on.
    runFor(0.2);
    shoot("curtain_opening");
    runFor(0.4);
    EXPECT_TRUE(owner->controlsOn);
    shoot("curtain_open");
}

TEST_P(ScreenshotTest, PopupKinds) {
    // No step closes a popup before the next one is shown, so every show method after the first
    // also runs with an earlier popup not dismissed.
    owner->showMessagePopup(text("Item_Buy_Owned_Title"), text("Item_Buy_Owned_Text"), text("OK"));
    shoot("popup_message");
    owner->showLargeMessagePopup(text("Job_Cannot_Start"), text("Job_Cannot_Start_Message"), text("OK"));
    shoot("popup_large_message");
    owner->showLargeSpritePopup(text("Voucher_Collect_Title"), text("Ad_Colony_Success_Message"), text("OK"),
                                "UI_ticket_icon.png");
    shoot("popup_large_sprite");
    owner->showLargeConfirmPopup(text("Bogof_Exit_Title"), text("Bogof_Exit_Text"), text("Yes"), text("No"));
    shoot("popup_large_confirm");
    // The empty fourth text is the one-button case. The end time lies 3725 s ahead, which is 1 h 2
    // min 5 s, so each part of the time has a value.
    owner->showLargeTimePopup(text("Job_Cannot_Start"), text("Job_Cannot_Start_Message"), text("OK"), "",
                              clock->nowSeconds() + 3725);
    shoot("popup_time_one_button");
    // 360000 s is exactly 100 hours, a time whose hour count needs three digits.
    owner->showLargeTimePopup(text("Job_Cannot_Start"), text("Job_Cannot_Start_Message"), text("OK"),
                              text("Yes"), clock->nowSeconds() + 360000);
    shoot("popup_time_two_buttons");
    owner->showQuitConfirmPopup();
    shoot("popup_quit");
    owner->showRewardPopup(text("ChallengeComplete_Title"), text("Work_Finished_Text_NoMoney"), text("OK"),
                           12500);
    shoot("popup_reward");
    owner->showNewShopsPopup("New shops!", text("rio_welcome_popup"), text("OK"), "UI_map_tokyo_popup.png",
                             "");
    shoot("popup_new_shops");
    owner->showLargeNewShopsPopup("New city!", text("tokyo_welcome_popup"), text("OK"),
                                  "UI_map_tokyo_popup.png", "");
    shoot("popup_large_new_shops");
    auto job = engine::make<Job>();
    job->shopName = "Cafe Rose";
    job->wage = 450;
    job->startTime = 0;
    job->endTime = 90 * 60;
    owner->showStopWorkingPopup(job.get());
    shoot("popup_stop_working");
    owner->showLoadingPopup(text("IAP_Product_Wait_Title"), text("IAP_Product_Wait_Text"), true);
    runFor(10.1);
    shoot("popup_loading");
    // Prices arrive before the prompt opens, and only for products 0 to 2; the single-product
    // picture uses index 3.
    IAPWrapperX::iapItemDataRecieved(IAPWrapperX::getProductIdAtIndex(0), "£0.79");
    IAPWrapperX::iapItemDataRecieved(IAPWrapperX::getProductIdAtIndex(1), "£2.99");
    IAPWrapperX::iapItemDataRecieved(IAPWrapperX::getProductIdAtIndex(2), "£14.99");
    // The prompt method takes no argument, so the index has to be set before each call.
    owner->iapPromptProductIndex = 0;
    owner->showIAPPromptPopupAfterGate();
    shoot("popup_coin_packs");
    owner->iapPromptProductIndex = 3;
    owner->showIAPPromptPopupAfterGate();
    shoot("popup_coin_single");
}

TEST_P(ScreenshotTest, ParentalGate) {
    // Seeding before the gate is made repeats whatever it draws from the drand48 family on each
    // run.
    srand48(7);
    owner->showParentalGate(0);
    ASSERT_TRUE(owner->getParentalGate());
    shoot("gate");
    // Replacing the answer makes the outcome independent of the question: the first 1 leaves the
    // input unfinished, the second completes 11.
    owner->getParentalGate()->correctAnswer = 11;
    owner->getParentalGate()->pressDigit(1);
    shoot("gate_typing");
    owner->getParentalGate()->pressDigit(1);
    runFor(0.7);
    shoot("gate_ok");
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenshotTest,
                         ::testing::Values(Window{480, 320}, Window{568, 320}, Window{800, 480},
                                           Window{1024, 768}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             // Test names allow no dots, and to_string on a float would give
                             // "480.000000"; the casts give "480x320".
                             return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                    std::to_string(static_cast<int>(info.param.h));
                         });
