#pragma once
// The numbered sound effects. The numbers are part of the game's data: screens store and pass
// them, so they never change.
enum TrendoraSoundEffect {
    SoundStopAll = 0,  // stops every playing effect
    SoundMenuPress = 1,
    SoundBuy = 2,
    SoundMenuTouch = 3,
    SoundOtherClick = 4,
    SoundEnterShop = 5,
    SoundCamera = 6,
    SoundCardRefill = 7,
    SoundSettingsPress = 8,  // the common button sound
    SoundSale = 9,
    SoundChangeItem = 10,
    SoundCharacterPress = 11,
    SoundHawaiiStreet = 12,  // 12-17: the ambient street loops of the cities
    SoundParisStreet = 13,
    SoundNewyorkStreet = 14,
    SoundMilanStreet = 15,
    SoundXmasStreet = 16,  // plays nothing
    SoundHollywoodStreet = 17,
    SoundKeyboardType = 18,
    SoundRound = 19,
    SoundStop = 20,    // cash picked up on the street
    SoundPickup = 21,  // while the street's money display counts
};

// The file an effect plays, or nullptr for the effects that play no file (and unknown numbers).
const char* soundEffectFile(int effect);
