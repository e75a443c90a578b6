#pragma once
// The game as the Android activity runs it. The activity calls these natives on its drawing
// thread, which becomes the game's main thread:
//   nativeInit(width, height, resourceDirectory, privateDirectory, languageCode) -> boolean
//       starts the game on a window of width x height points, its resources read from the first
//       directory and its save kept in the second ("" for the language: the device's own);
//   nativeRender(seconds) advances the game by the time since the last frame and draws it;
//   nativeTouchesBegin / Move / End / Cancel(id, x, y), in points from the top-left corner;
//   nativeKeyBack(), nativeInsertText(text), nativeDeleteBackward();
//   nativeOnPause(), nativeOnResume(), nativeOnDestroy().
// The frame is drawn off screen (the software renderer); nothing needs a display.
#include <vector>

#include "JniHost.h"

// The natives above; nativeInit and nativeRender are required, the rest bring input and
// life-cycle events that a host without them simply never sends.
const std::vector<JniNative>& jniGameNatives();
