/*
 * Works out how the 480 x 320 design space covers a window and converts lengths, sizes and points
 * between that space and the large layout. The fitting is plain arithmetic in compute;
 * applyToWindow feeds it the director's window after choosing the resolution mode. The conversions
 * ask the director for the window size on every call and leave values unchanged unless the window
 * is large.
 */
#include "app/ScreenFitting.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace {
engine::Director& director() {
    return engine::Director::getInstance();
}
}  // namespace

ScreenFitting ScreenFitting::compute(double w, double h) {
    double aspect = w / h;
    double scale = 1.0, ex = 0.0, ey = 0.0;
    if (aspect > 1.5) {
        // Wider than 3:2: the width sets the scale and the height overshoots. For 960 x 500 the
        // scale is 2, the scaled height 640, and 70 points fall outside at the top and at the
        // bottom.
        scale = (w - 480.0) / 480.0 + 1.0;
        ey = (scale * 320.0 - h) * 0.5;
    } else if (aspect < 1.5) {
        scale = (h - 320.0) / 320.0 + 1.0;
        ex = (scale * 480.0 - w) * 0.5;
    }
    ScreenFitting f{static_cast<float>(scale), engine::Size(static_cast<float>(ex), static_cast<float>(ey))};
    // Only the picture scale is halved, not the excess: 1024 x 768 gives scale 2.4 and an excess
    // width of 64, then a picture scale of 1.2.
    if (w == 1024.0 || h == 1024.0) f.imageScale *= 0.5f;
    return f;
}

ScreenFitting ScreenFitting::applyToWindow() {
    // The view is attached by the host. High-resolution mode is on except on the large (1024
    // point) layout; the window keeps its size in points either way, so the frame in pixels
    // follows the factor (the desktop runner resizes its drawing target to match).
    engine::Size win = director().getWinSize();
    // The mode must be set before the next line reads the content scale factor.
    director().enableHighResolution(!isLargeWindow());
    director().setFrameSizeInPixels(win * director().getContentScaleFactor());
    engine::log("#APPDEL: Content Scale factor %.2f",
                static_cast<double>(director().getContentScaleFactor()));

    double w = win.width, h = win.height;
    engine::log("#APPDEL: aspectRatio = %f, winSize = (%f, %f)", w / h, w, h);
    ScreenFitting fit = compute(w, h);
    engine::log("#APPDEL: Scale image: %f excess(%f, %f)", static_cast<double>(fit.imageScale),
                static_cast<double>(fit.excess.width), static_cast<double>(fit.excess.height));
    return fit;
}

bool ScreenFitting::isLargeWindow() {
    engine::Size win = director().getWinSize();
    return win.width == 1024.0f || win.height == 1024.0f;
}

float ScreenFitting::toLarge(float v) {
    return isLargeWindow() ? 2.0f * v : v;
}

engine::Size ScreenFitting::toLarge(engine::Size s) {
    return isLargeWindow() ? engine::Size(2.0f * s.width, 2.0f * s.height) : s;
}

engine::Vec2 ScreenFitting::toLarge(engine::Vec2 p, bool withOffset) {
    if (!isLargeWindow()) return p;
    // The doubled space is 960 x 640, which leaves margins of 32 and 64 in a 1024 x 768 window.
    // With the offset, (100, 50) becomes (232, 164).
    engine::Vec2 o = withOffset ? engine::Vec2(32, 64) : engine::Vec2();
    return {2.0f * p.x + o.x, 2.0f * p.y + o.y};
}

engine::Vec2 ScreenFitting::fromLarge(engine::Vec2 p, bool withOffset) {
    if (!isLargeWindow()) return p;
    engine::Vec2 o = withOffset ? engine::Vec2(32, 64) : engine::Vec2();
    // Undoes toLarge only when given the same withOffset; the margin comes off before halving, so
    // (232, 164) returns to (100, 50).
    return {(p.x - o.x) * 0.5f, (p.y - o.y) * 0.5f};
}
