/*
 * Runs the game behind a set of native methods that Java calls, listed with their signatures in
 * jniGameNatives. nativeInit sets up paths, language, renderer, director and app in that order and
 * stores them in gGame, and endGame takes them down again. In between, nativeRender advances the
 * game by one frame, and the touch, key and text methods pass input to the engine. Apart from
 * nativeInit, these methods do nothing while gGame is empty, so calls before the start or after
 * the end are harmless.
 */
#include "JniGame.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RendererFactory.h"
#include "engine/TextInput.h"
#include "engine/UserDefaults.h"
#include "street/GameScreens.h"

namespace {

using engine::Director;

// The running game, made by nativeInit and ended by nativeOnDestroy. Only the drawing thread
// touches it.
struct RunningGame {
    // Declared before app so that it is destroyed after it, as members are destroyed in reverse
    // order.
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<GameApp> app;
    engine::Size points;
    float pixelScale = 1;
    bool inBackground = false;

    // The game switches high-resolution mode at launch; the frame follows so points stay points.
    void followContentScale() {
        Director& director = Director::getInstance();
        float scale = director.getContentScaleFactor();
        if (scale == pixelScale) return;
        // Stored before the resize, so a failed resize is logged once and not on every frame. At
        // scale 2, 480x320 points become a frame of 960x640 pixels.
        pixelScale = scale;
        int w = static_cast<int>(points.width * scale), h = static_cast<int>(points.height * scale);
        if (!renderer->resizeFrame(w, h)) engine::log("#JNI_GAME: the frame cannot change its size");
        director.setFrameSizeInPixels(engine::Size(static_cast<float>(w), static_cast<float>(h)));
    }
};
std::unique_ptr<RunningGame> gGame;

void endGame() {
    // Also used when a launch fails, and a second call does nothing. The app is told first, while
    // the director and renderer still exist; the director then lets go of its renderer pointer
    // before the last line frees the renderer.
    if (!gGame) return;
    if (gGame->app) gGame->app->applicationWillTerminate();
    Director& director = Director::getInstance();
    director.reset();
    director.setRenderer(nullptr);
    engine::UserDefaults::getInstance().flush();
    engine::AudioEngine::getInstance().end();
    gGame.reset();
}

jboolean JNICALL nativeInit(JNIEnv* env, jclass, jint width, jint height, jstring resources,
                            jstring privateDir, jstring language) {
    // A repeated start keeps the running game, ignores the new arguments and reports success.
    if (gGame) {
        engine::logLine("#JNI_GAME: the game is already running");
        return JNI_TRUE;
    }
    std::string resourceDir = JniHost::fromJavaString(env, resources);
    std::string dataDir = JniHost::fromJavaString(env, privateDir);
    std::string lang = JniHost::fromJavaString(env, language);
    // The language may be empty and then comes from the environment; size and both folders are
    // required.
    if (width <= 0 || height <= 0 || resourceDir.empty() || dataDir.empty()) {
        engine::log("#JNI_GAME: cannot start on %dx%d points with resources '%s' and data '%s'", width,
                    height, resourceDir.c_str(), dataDir.c_str());
        return JNI_FALSE;
    }

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setSearchPaths({resourceDir});
    files.setWritablePath(dataDir);
    engine::UserDefaults::getInstance().setFilePath("");  // beside the save
    if (lang.empty())
        engine::Device::setLocaleFromEnvironment();
    else
        engine::Device::setLocale(lang);

    // Held locally at first, so a missing renderer returns with gGame still empty and a later
    // start can try again.
    auto game = std::make_unique<RunningGame>();
    game->points = engine::Size(static_cast<float>(width), static_cast<float>(height));
    game->renderer = engine::createHeadlessRenderer(width, height);
    if (!game->renderer) return JNI_FALSE;  // logged by the engine
    Director& director = Director::getInstance();
    // The director gets a plain pointer, while the game keeps ownership. Moving the unique_ptr
    // into gGame later does not move the renderer, so the pointer stays valid.
    director.setRenderer(game->renderer.get());
    director.setFrameSizeInPixels(game->points);
    director.setContentScaleFactor(1);
    director.setAnimationInterval(1.0 / 60.0);

    engine::LaunchOptions options;
    options.headless = true;
    options.windowPoints = game->points;
    options.scale = 1;
    options.assetsDir = resourceDir;
    options.dataDir = dataDir;
    options.lang = lang;
    game->app = std::make_unique<GameApp>();
    game->app->setLaunchOptions(options);
    // Stored before the launch so that endGame can undo a failed one.
    gGame = std::move(game);
    registerGameScreens(screenMakers());
    gGame->app->initInstance();
    if (!gGame->app->applicationDidFinishLaunching()) {
        // The error text belongs to the app, so it is logged before endGame destroys it.
        engine::log("#JNI_GAME: the game did not start: %s", gGame->app->launchError().c_str());
        endGame();
        return JNI_FALSE;
    }
    // The launch may have changed the content scale, so the frame is resized before the first
    // nativeRender.
    gGame->followContentScale();
    engine::log("#JNI_GAME: started on %dx%d points, resources %s, data %s, language %s", width, height,
                resourceDir.c_str(), files.getWritablePath().c_str(),
                engine::Device::getLanguageCode().c_str());
    return JNI_TRUE;
}

void JNICALL nativeRender(JNIEnv*, jclass, jfloat seconds) {
    if (!gGame) return;
    // A 3-second gap between frames counts as 0.25 seconds, so the game does not leap ahead after
    // a stall, and a negative time counts as 0.
    float dt = std::clamp(static_cast<float>(seconds), 0.0f, 0.25f);
    Director& director = Director::getInstance();
    if (director.isAnimating()) {
        director.tick(dt);
        director.render();
    } else {
        director.getSystemScheduler().update(dt);  // host answers still arrive (an ad's end)
    }
    gGame->followContentScale();
}

enum class TouchPhase { Begin, Move, End, Cancel };

void touch(TouchPhase phase, jint id, jfloat x, jfloat y) {
    if (!gGame) return;
    Director& director = Director::getInstance();
    // Each call carries one finger, told apart by its id, and its position is converted to the
    // director's coordinates before dispatch.
    std::vector<engine::TouchPoint> touches{{id, director.convertToGL(engine::Vec2(x, y))}};
    switch (phase) {
        case TouchPhase::Begin:
            director.dispatchTouchesBegan(touches);
            break;
        case TouchPhase::Move:
            director.dispatchTouchesMoved(touches);
            break;
        case TouchPhase::End:
            director.dispatchTouchesEnded(touches);
            break;
        case TouchPhase::Cancel:
            director.dispatchTouchesCancelled(touches);
            break;
    }
}
void JNICALL nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(TouchPhase::Begin, id, x, y);
}
void JNICALL nativeTouchesMove(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(TouchPhase::Move, id, x, y);
}
void JNICALL nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(TouchPhase::End, id, x, y);
}
void JNICALL nativeTouchesCancel(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    touch(TouchPhase::Cancel, id, x, y);
}

void JNICALL nativeKeyBack(JNIEnv*, jclass) {
    if (gGame) Director::getInstance().dispatchBackKey();
}

void JNICALL nativeInsertText(JNIEnv* env, jclass, jstring text) {
    if (gGame) engine::TextInputManager::getInstance().insertText(JniHost::fromJavaString(env, text));
}

void JNICALL nativeDeleteBackward(JNIEnv*, jclass) {
    if (gGame) engine::TextInputManager::getInstance().deleteBackward();
}

void JNICALL nativeOnPause(JNIEnv*, jclass) {
    // The flag pairs pauses with resumes, so the app hears of each change once even if Java
    // repeats a call.
    if (!gGame || gGame->inBackground) return;
    gGame->inBackground = true;
    Director& director = Director::getInstance();
    // Held touches are cancelled before the app goes to the background, so that none is still down
    // when play resumes.
    director.getTouchDispatcher().cancelAllTouches(director.getRunningScene());
    gGame->app->applicationDidEnterBackground();
    engine::UserDefaults::getInstance().flush();  // the player may not come back
}

void JNICALL nativeOnResume(JNIEnv*, jclass) {
    if (!gGame || !gGame->inBackground) return;
    gGame->inBackground = false;
    gGame->app->applicationWillEnterForeground();
}

void JNICALL nativeOnDestroy(JNIEnv*, jclass) {
    endGame();
}

// The table stores untyped pointers, so the compiler no longer checks a function against its
// signature text.
template <typename F>
void* fn(F* f) {
    return reinterpret_cast<void*>(f);
}

}  // namespace

const std::vector<JniNative>& jniGameNatives() {
    // Each signature must match the C++ parameters after the environment and class: "(IFF)V" is an
    // int and two floats returning nothing, as in the touch methods. The table is static, so the
    // returned reference stays valid.
    static const std::vector<JniNative> natives = {
        {"nativeInit", "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z", fn(nativeInit), true},
        {"nativeRender", "(F)V", fn(nativeRender), true},
        {"nativeTouchesBegin", "(IFF)V", fn(nativeTouchesBegin), false},
        {"nativeTouchesMove", "(IFF)V", fn(nativeTouchesMove), false},
        {"nativeTouchesEnd", "(IFF)V", fn(nativeTouchesEnd), false},
        {"nativeTouchesCancel", "(IFF)V", fn(nativeTouchesCancel), false},
        {"nativeKeyBack", "()V", fn(nativeKeyBack), false},
        {"nativeInsertText", "(Ljava/lang/String;)V", fn(nativeInsertText), false},
        {"nativeDeleteBackward", "()V", fn(nativeDeleteBackward), false},
        {"nativeOnPause", "()V", fn(nativeOnPause), false},
        {"nativeOnResume", "()V", fn(nativeOnResume), false},
        {"nativeOnDestroy", "()V", fn(nativeOnDestroy), false},
    };
    return natives;
}
