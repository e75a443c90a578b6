#pragma once
// How the 480 x 320 design space fits the window: one scale for the pictures and the excess the
// window has beyond the scaled space, and the conversions to the large (1024-point) layout,
// which doubles every design-space figure.
#include "engine/Geometry.h"

struct ScreenFitting {
    float imageScale;
    engine::Size excess;

    // The fitting of the design space to a window of `w` x `h` points.
    static ScreenFitting compute(double w, double h);
    // Puts the director's window in the resolution mode its size wants and answers its fitting;
    // both are logged.
    static ScreenFitting applyToWindow();

    // A window is large when its width or height is exactly 1024 points.
    static bool isLargeWindow();
    static float toLarge(float v);
    static engine::Size toLarge(engine::Size s);
    static engine::Vec2 toLarge(engine::Vec2 p, bool withOffset);
    static engine::Vec2 fromLarge(engine::Vec2 p, bool withOffset);
};
