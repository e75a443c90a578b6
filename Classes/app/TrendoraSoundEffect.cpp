/*
 * Maps an effect number to the sound file it plays, through a table whose positions are the enum's
 * values. A null result covers both an effect without a file and a number outside the table, so
 * one null test is enough for a caller.
 */
#include "app/TrendoraSoundEffect.h"

const char* soundEffectFile(int effect) {
    // The position is the number, so a new entry belongs at the end; one put in the middle would
    // shift every later sound.
    static const char* const files[] = {
        nullptr,                          // 0 SoundStopAll
        "menu_press.wav",                 // 1
        "buy.wav",                        // 2
        "menu_touch.wav",                 // 3
        "otherclick.wav",                 // 4
        "enter_shop.wav",                 // 5
        "camera.wav",                     // 6
        "card_refill.wav",                // 7
        "settings_press.wav",             // 8
        "sale.wav",                       // 9
        "change_item.wav",                // 10
        "character_press.wav",            // 11
        "hawaii_street_loop_short1.ogg",  // 12
        "paris_street_loop.ogg",          // 13
        "newyork_street_loop.ogg",        // 14
        "milan_street_loop.ogg",          // 15
        nullptr,                          // 16 SoundXmasStreet
        "newyork_street_loop.ogg",        // 17 Hollywood shares New York's loop
        "keyboard_type.wav",              // 18
        "round.wav",                      // 19
        "stop.wav",                       // 20
        "pickup.wav",                     // 21
    };
    // The bound follows the array's size and grows with it. With 22 entries, 0 to 21 pass, while
    // -1 and 22 give null.
    if (effect < 0 || effect >= static_cast<int>(sizeof files / sizeof files[0])) return nullptr;
    return files[effect];
}
