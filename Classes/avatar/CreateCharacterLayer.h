#pragma once
// Character creation: a carousel of six bare avatars, one per skin tone, then a details card
// with the name (and an age and star sign that are shown but not kept). Only the skin tone and
// the name create the player.
//
// The screen gates its own controls with controlAllowed (every page transition clears it for
// its length) instead of the base's controlsOn.
#include <cstddef>
#include <string>
#include <vector>

#include "app/TrendoraLayer.h"
#include "avatar/PlayerAvatar.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/ScrollLayer.h"
#include "engine/TextField.h"

// The name a player may give her character.
namespace NameRules {
// A name holds at most this many characters (whole UTF-8 characters, not bytes).
inline constexpr size_t kMaxNameCharacters = 9;
// Punctuation and symbols refused in a name.
bool isBannedCharacter(char32_t c);
// Whether `utf8` holds a banned character, compared character by character (a multi-byte
// character that merely contains a banned byte value is not banned).
bool containsBannedCharacter(const std::string& utf8);
// Well-formed UTF-8 (no stray continuation bytes, overlong forms or surrogates).
bool isValidUtf8(const std::string& s);
size_t characterCount(const std::string& utf8);
// The first `n` whole characters.
std::string firstCharacters(const std::string& utf8, size_t n);
}  // namespace NameRules

class CreateCharacterLayer : public TrendoraLayer,
                             public engine::TextFieldDelegate,
                             public engine::ScrollLayerDelegate {
  public:
    static constexpr int kNameFieldTag = 1;
    static constexpr int kBodyTypes = 6;
    static constexpr int kStarSigns = 12;
    // Button tags, for scripts and tests.
    enum Tags {
        kContinueTag = 20,
        kBackTag,
        kOKTag,
        kAgeLeftTag,
        kAgeRightTag,
        kStarSignLeftTag,
        kStarSignRightTag,
    };

    // The carousel avatar: a bare body of one skin tone on its stand.
    using Avatar = PlayerAvatar;

    ~CreateCharacterLayer() override;

    // Created, initialised and loading started (the menu scene's maker).
    static engine::RefPtr<CreateCharacterLayer> makeLoading();

    // "charcreate_starsign" + two-digit (index + 1) + ".png".
    static std::string starSignPicture(int index);
    static const char* starSignKey(int index);

    void doLoadingLayer() override;
    void doBackKeyAction() override;
    void popupCloseButtonPressed() override;

    // Buttons.
    void doneButtonPressed();
    void backButtonPressed();
    void characterOKButtonPressed();
    void ageLeftButtonPressed();
    void ageRightButtonPressed();
    void starSignLeftButtonPressed();
    void starSignRightButtonPressed();

    void setStarSignText();
    void goBack();
    // Timed steps of the page transitions.
    void fadeInBodyTypes();
    void allowScrolling();
    void allowControl();
    void characterDetailsAppearFinished();
    void exitLayer();

    // Touches: the input frame opens the keyboard, a carousel avatar moves the carousel to it.
    void touchesEnded(const engine::TouchSet& touches) override;

    // Text field.
    bool onTextFieldInsertText(engine::TextField* field, const char* text, size_t len) override;
    bool onTextFieldAttachWithIME(engine::TextField* field) override;
    bool onTextFieldDetachWithIME(engine::TextField* field) override;

    // Carousel.
    void scrollLayerScrollingStarted(engine::ScrollLayer* layer) override;
    void scrollLayerScrolledToPageNumber(engine::ScrollLayer* layer, int page) override;

    // --- state ---------------------------------------------------------------------------------
    int selectedBodyType = 2;
    int starSign = 0;
    int age = 15;
    bool detailsShown = false;
    bool controlAllowed = false;

    std::vector<engine::RefPtr<Avatar>> bodyAvatars;
    engine::RefPtr<engine::ScrollLayer> pageScroller;
    engine::RefPtr<Avatar> selectedAvatar;
    engine::RefPtr<engine::TextField> nameField;
    engine::RefPtr<engine::Sprite> detailsCard;
    engine::RefPtr<engine::Sprite> inputFrame;
    engine::RefPtr<engine::Menu> continueMenu;
    engine::RefPtr<engine::Menu> backMenu;
    engine::RefPtr<engine::ParticleSystem> hearts;
    engine::RefPtr<engine::Sprite> godray;
    engine::RefPtr<engine::Label> titleLabel, titleShadow, textLabel, textShadow;
    engine::RefPtr<engine::Label> ageLabel, ageShadow;
    engine::RefPtr<engine::Label> starSignLabel, starSignShadow;
    engine::RefPtr<engine::Sprite> starSignSprite;

  private:
    // The carousel's hide-and-lock step of a drag start or an avatar tap.
    void hideDecorationForScrolling();
    engine::RefPtr<engine::Label> addShadowedLabel(engine::Node* parent, const std::string& text,
                                                   float fontSize, engine::Vec2 position, int z,
                                                   engine::RefPtr<engine::Label>* shadow);
    engine::RefPtr<engine::MenuItemImage> makeButton(const std::string& normal, const std::string& selected,
                                                     const std::string& caption, float captionX, int tag,
                                                     void (CreateCharacterLayer::*handler)());
    void closeKeyboard();

    float continueRestY = 0;
    float titleRestY = 0;
    float textRestY = 0;
    float backOnScreenX = 0;
    float backOffScreenX = 0;
};
