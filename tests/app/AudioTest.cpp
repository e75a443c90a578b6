// Music per screen and the numbered sound effects.
#include "AppTestSupport.h"

TEST(SoundEffectTableTest, EveryNumberPlaysItsFile) {
    // The index is the effect number. Numbers 0 and 16 have no file, and 14 and 17 share one.
    const char* expected[] = {
        nullptr,
        "menu_press.wav",
        "buy.wav",
        "menu_touch.wav",
        "otherclick.wav",
        "enter_shop.wav",
        "camera.wav",
        "card_refill.wav",
        "settings_press.wav",
        "sale.wav",
        "change_item.wav",
        "character_press.wav",
        "hawaii_street_loop_short1.ogg",
        "paris_street_loop.ogg",
        "newyork_street_loop.ogg",
        "milan_street_loop.ogg",
        nullptr,
        "newyork_street_loop.ogg",
        "keyboard_type.wav",
        "round.wav",
        "stop.wav",
        "pickup.wav",
    };
    for (int n = 0; n < 22; ++n) {
        SCOPED_TRACE(n);
        if (expected[n])
            EXPECT_STREQ(soundEffectFile(n), expected[n]);
        else
            EXPECT_EQ(soundEffectFile(n), nullptr);
    }
    // Just past the table on either side the answer is null, not a read outside it.
    EXPECT_EQ(soundEffectFile(22), nullptr);
    EXPECT_EQ(soundEffectFile(-1), nullptr);
    // Ties two enumerators to their places in the table, so inserting one in the middle of the
    // enum shows up here.
    EXPECT_EQ(SoundPickup, 21);
    EXPECT_EQ(SoundSettingsPress, 8);
}

// Four requests reach the device as two: the Xmas street and number 40, which lies beyond the
// table, play nothing. With effects switched off SoundBuy is silent too, but SoundStopAll still
// gets through, so running loops can be ended.
TEST_F(AppTest, EffectsPlayOnlyWhileSoundIsOnButStopAllAlwaysWorks) {
    startApp(false);
    audio->clearCalls();
    app->playSoundEffect(SoundBuy);
    app->playSoundEffect(SoundParisStreet, true);
    app->playSoundEffect(SoundXmasStreet);
    app->playSoundEffect(static_cast<TrendoraSoundEffect>(40));
    auto played = audio->callsOf("playEffect");
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].file, "buy.wav");
    EXPECT_FALSE(played[0].loop);
    EXPECT_EQ(played[1].file, "paris_street_loop.ogg");
    EXPECT_TRUE(played[1].loop);

    app->settingsManager->setSfxUserDefaults(false);
    audio->clearCalls();
    app->playSoundEffect(SoundBuy);
    app->playSoundEffect(SoundStopAll);
    EXPECT_TRUE(audio->callsOf("playEffect").empty());
    EXPECT_EQ(audio->callsOf("stopAllEffects").size(), 1u);
}

// Five calls make four starts. Asking for the track already playing does nothing; a different one
// replaces it.
TEST_F(AppTest, MusicStartsOnceAndAgainAfterStopping) {
    startApp(false);
    audio->clearCalls();
    app->playStreetMusic("paris");
    app->playStreetMusic("paris");
    EXPECT_EQ(app->sound().currentMusic(), "paris_street.ogg");
    app->playShopMusic("paris");
    app->playMenuMusic("newyork");
    auto music = audio->callsOf("playMusic");
    ASSERT_EQ(music.size(), 3u);
    EXPECT_EQ(music[0].file, "paris_street.ogg");
    EXPECT_TRUE(music[0].loop);
    EXPECT_EQ(music[1].file, "paris_shop.ogg");
    EXPECT_EQ(music[2].file, "newyork_menu.ogg");

    // Stopping also forgets the current name. Otherwise the same menu track would count as still
    // playing and would not start again.
    app->stopMusic();
    EXPECT_EQ(app->sound().currentMusic(), "");
    app->playMenuMusic("newyork");
    EXPECT_EQ(audio->callsOf("playMusic").size(), 4u);

    app->settingsManager->setMusicUserDefaults(false);
    // Stopped first so that currentMusic is empty beforehand; with music off the next request must
    // neither start a track nor set the name.
    app->stopMusic();
    app->playStreetMusic("milan");
    EXPECT_EQ(audio->callsOf("playMusic").size(), 4u);
    EXPECT_EQ(app->sound().currentMusic(), "");
}
