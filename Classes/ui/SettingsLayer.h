#pragma once
// The settings panel over the paused street: the sound-effects and music toggles (at once
// audible and kept in the settings store), the scrolling credits page, a new game after a
// confirmation, and, behind the parental gate, the rating prompt and our other games.
//
// The street opens it over itself:
//   auto settings = SettingsLayer::makeDefault();   // created, initialised, set up
//   addChild(settings, 90);
// and it ends through GameApp::userLeftSettings (or, for a new game, character creation).
#include <string>
#include <vector>

#include "app/TrendoraLayer.h"
#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

class SettingsLayer : public TrendoraLayer {
  public:
    // Tags of the buttons, for scripts and tests.
    enum Tags {
        kSfxTag = 40,
        kMusicTag,
        kCreditsTag,
        kClearTag,
        kRateUsTag,
        kCloseTag,
        kMoreGamesTag,
        kCreditsBackTag,
    };
    static constexpr int kCreditsDepth = 40;
    static constexpr int kCreditsBackDepth = 50;
    // The credits page (design points).
    static constexpr float kLineHeight = 14.0f;
    static constexpr float kFirstGap = 30.0f;
    static constexpr float kGapAbovePicture = 60.0f;
    static constexpr float kGapBelowPicture = 30.0f;
    static constexpr float kLanguageGap = 20.0f;
    static constexpr int kMaxCreditLines = 1000;

    SettingsLayer();
    ~SettingsLayer() override;

    // Created, initialised and set up; null when it cannot be initialised.
    static engine::RefPtr<SettingsLayer> makeDefault();

    void setupDefault();
    void popupCloseButtonPressed() override;
    void popupConfirmButtonPressed() override;
    void parentalGateSuccceded() override;
    // The street under the panel forwards the back key here: the same as the close button.
    void doBackKeyAction() override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // Buttons.
    void sfxButtonPressed();
    void musicButtonPressed();
    void creditsButtonPressed();
    void clearButtonPressed();
    void rateUsButtonPressed();
    void moreGamesButtonPressed();
    void closeButtonPressed();
    void creditsCloseButtonPressed();

    void showCreditsLayer();
    void closeCreditsLayer();
    void updateSfxButton();
    void updateMusicButton();
    void clearCharacter();
    void closeLayer();

    bool creditsShown() const { return creditsLayer && creditsLayer->isVisible(); }
    // For dump-state: the toggles, the credits page and its scroll.
    engine::ValueMap describeSettingsState() const;

    // --- state -------------------------------------------------------------------------------
    engine::RefPtr<engine::Sprite> panel;
    engine::RefPtr<engine::MenuItemImage> sfxItem, musicItem;
    // The seven panel buttons, disabled while the credits are open.
    std::vector<engine::RefPtr<engine::MenuItem>> panelButtons;
    engine::RefPtr<engine::Layer> creditsLayer;
    engine::RefPtr<engine::Menu> creditsBackMenu;
    std::vector<engine::RefPtr<engine::Node>> creditsNodes;
    std::vector<engine::Vec2> creditsBasePositions;
    bool creditsBuilt = false;
    int creditLines = 0;
    float creditsOffset = 0, creditsMinOffset = 0, creditsMaxOffset = 0;
    engine::Vec2 lastTouch;
    bool popupIsOurs = false;
    bool clearPending = false;

  private:
    void buildCredits();
    void setPanelButtonsEnabled(bool enabled);
    void addButton(engine::Menu* menu, engine::RefPtr<engine::MenuItem> item, int tag, engine::Vec2 at);
};
