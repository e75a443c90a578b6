#pragma once
// What a screen reaches the application for: the save, the texts, the sounds and the window's
// fitting. Every helper has a safe answer while there is no application (a screen built in a test
// without one, or a late callback after shutdown).
#include <string>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/TrendoraSoundEffect.h"
#include "data/Lumo_I18n.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

namespace screen_access {

inline GameApp* app() {
    return Common::theSharedCommon()->application;
}

inline DataManager* data() {
    GameApp* a = app();
    return a ? a->dataManager.get() : nullptr;
}

// A copy: the application keeps only the last text it looked up, so two texts in one call would
// otherwise share it.
inline std::string localised(const std::string& key) {
    GameApp* a = app();
    return a ? std::string(a->getLocalisedString(key.c_str())) : key;
}

// The language the texts were loaded in (0 without them).
inline int textLanguage() {
    GameApp* a = app();
    return a && a->i18n ? a->i18n->getLanguageNumber() : 0;
}

// The device's language, whatever the texts were loaded in.
inline int deviceLanguage() {
    return engine::Device::getLanguageNumber();
}

inline void play(TrendoraSoundEffect effect) {
    if (GameApp* a = app()) a->playSoundEffect(effect);
}

// Design points to window points (the large layout doubles them).
inline float conv(float v) {
    return GameApp::convertToiPadFloat(v);
}
inline engine::Size convSize(float w, float h) {
    return GameApp::convertToiPadSize(engine::Size(w, h));
}

inline engine::Size winSize() {
    return engine::Director::getInstance().getWinSize();
}

// Full-screen pictures are drawn for the doubled design size (960 x 640 pixels), so they fill
// every window by this fitted scale, the large layout included (there they are crop-fitted, the
// excess trimmed at the sides).
inline float imageScale() {
    GameApp* a = app();
    return a ? a->imageScale : 1.0f;
}

// What the window has beyond the fitted design space, on each axis.
inline engine::Size excess() {
    GameApp* a = app();
    return a ? a->excess : engine::Size();
}

// The point at shares `fx`, `fy` of a node's size, in the node's own space.
inline engine::Vec2 at(const engine::Node* parent, float fx, float fy) {
    const engine::Size s = parent->getContentSize();
    return engine::Vec2(fx * s.width, fy * s.height);
}

}  // namespace screen_access
