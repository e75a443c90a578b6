/*
 * Drives the program frame by frame: it advances time, changes scenes, draws the running scene and
 * passes input on. mainLoop() calls tick(), which runs the schedulers, then render(). Actions hang
 * on the ordinary scheduler, so pause() stops them, while the system scheduler goes on. A
 * replacement for a running scene is held in next_ and carried out between these stages, not in
 * the middle of a callback. The frame size is kept in pixels and converted to points with the
 * content scale.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/Memory.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {

namespace {
// The action manager's slot in the scheduler.
const char* const kActionManagerTarget = "engine.actions";
}  // namespace

Director& Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director;
    return *instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      systemScheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()) {
    scheduler_->scheduleUpdate(kActionManagerTarget, Scheduler::kSystemPriority, false,
                               [this](float dt) { actionManager_->update(dt); });
}

Director::~Director() = default;

// --- window ----------------------------------------------------------------------------------

void Director::setFrameSizeInPixels(Size pixels) {
    frameSizePx_ = pixels;
}

Size Director::getWinSize() const {
    return {frameSizePx_.width / contentScale_, frameSizePx_.height / contentScale_};
}

void Director::setContentScaleFactor(float f) {
    // Zero and negative factors are ignored, as the conversions divide by this value.
    if (f > 0) contentScale_ = f;
}

bool Director::enableHighResolution(bool on) {
    setContentScaleFactor(on ? 2.0f : 1.0f);
    return isHighResolution();
}

// Scales and turns the y axis over, as pixels count down from the top. With scale 2 and height
// 960, point (10, 20) becomes pixel (20, 920), since 960 - 40 = 920; pixelToPoint() is the
// inverse.
AffineTransform Director::pointsToPixels() const {
    float s = contentScale_;
    return {s, 0, 0, -s, 0, frameSizePx_.height};
}

Vec2 Director::pointToPixel(Vec2 p) const {
    return pointsToPixels().apply(p);
}

Vec2 Director::pixelToPoint(Vec2 px) const {
    return {px.x / contentScale_, (frameSizePx_.height - px.y) / contentScale_};
}

// Mirrors y within the height in points: in a height of 480, 100 becomes 380. convertToUI() does
// the same sum, so either undoes the other.
Vec2 Director::convertToGL(Vec2 ui) const {
    return {ui.x, getWinSize().height - ui.y};
}
Vec2 Director::convertToUI(Vec2 gl) const {
    return {gl.x, getWinSize().height - gl.y};
}

void Director::setRenderer(Renderer* renderer) {
    merger_.setTarget(renderer);
    renderer_ = renderer;
}

void Director::setDrawMerging(bool on) {
    // Draws held in the merger go out before the mode changes.
    merger_.flush();
    merging_ = on;
}

// --- scenes ----------------------------------------------------------------------------------

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

// Waits in next_ until applyPendingScene(), so the running scene is not torn down inside its own
// callback. A second call before then replaces the first.
void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    next_ = std::move(scene);
}

void Director::applyPendingScene() {
    if (!next_) return;
    // Keeps the old scene alive through its exit calls and until the new one has entered.
    RefPtr<Scene> old = running_;
    // next_ is emptied before the scenes are called, so a replaceScene() made from one of them is
    // kept for the next pass.
    RefPtr<Scene> incoming = std::move(next_);
    next_ = nullptr;
    touchDispatcher_->cancelAllTouches(old.get());
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    running_ = incoming;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

// --- loop ------------------------------------------------------------------------------------

void Director::tick(float dt) {
    applyPendingScene();
    lastDt_ = dt;
    if (!paused_) scheduler_->update(dt);
    systemScheduler_->update(dt);
    ++frames_;
    // A scene requested during this tick enters now, so render() already draws it.
    applyPendingScene();
}

void Director::render() {
    applyPendingScene();
    if (!renderer_) return;
    renderer_->beginFrame(clearColor_);
    if (running_) {
        merger_.setTarget(renderer_);
        running_->visit(merging_ ? static_cast<Renderer&>(merger_) : *renderer_, pointsToPixels());
        // Merged draws must reach the renderer before endFrame().
        merger_.flush();
    }
    renderer_->endFrame();
}

void Director::mainLoop(float dt) {
    tick(dt);
    // Without animation, time and scenes still advance but nothing is drawn.
    if (animating_) render();
}

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) interval_ = seconds;
}

void Director::end() {
    ending_ = true;
    // A scene still waiting is dropped, or the next tick() would enter it after the end.
    next_ = nullptr;
    if (running_) {
        touchDispatcher_->cancelAllTouches(running_.get());
        RefPtr<Scene> old = running_;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        running_ = nullptr;
    }
}

int Director::addPurgeCallback(std::function<void()> fn) {
    int id = nextPurgeId_++;
    purges_.push_back({id, std::move(fn)});
    return id;
}

void Director::removePurgeCallback(int id) {
    purges_.erase(std::remove_if(purges_.begin(), purges_.end(), [id](const Purge& p) { return p.id == id; }),
                  purges_.end());
}

void Director::purgeCachedData() {
    auto copy = purges_;  // a cache may unregister while purging
    for (auto& p : copy) p.fn();
    // What the caches let go is given back to the system, not kept by the allocator.
    memory::releaseFreeMemory();
}

// --- input -----------------------------------------------------------------------------------

void Director::dispatchTouchesBegan(const std::vector<TouchPoint>& t) {
    touchDispatcher_->touchesBegan(t, running_.get());
}
void Director::dispatchTouchesMoved(const std::vector<TouchPoint>& t) {
    touchDispatcher_->touchesMoved(t, running_.get());
}
void Director::dispatchTouchesEnded(const std::vector<TouchPoint>& t) {
    touchDispatcher_->touchesEnded(t, running_.get());
}
void Director::dispatchTouchesCancelled(const std::vector<TouchPoint>& t) {
    touchDispatcher_->touchesCancelled(t, running_.get());
}
void Director::dispatchBackKey() {
    keypadDispatcher_->dispatchBackClicked();
}
void Director::dispatchMenuKey() {
    keypadDispatcher_->dispatchMenuClicked();
}

// Clears scenes, input, schedules and settings for a fresh start; the frame size, renderer and
// clear colour stay as they are. nextPurgeId_ also runs on, so an id from before the reset matches
// no later callback.
void Director::reset() {
    next_ = nullptr;
    if (running_) {
        RefPtr<Scene> old = running_;
        running_ = nullptr;
        old->onExit();
        old->cleanup();
    }
    touchDispatcher_->cancelAllTouches(nullptr);
    touchDispatcher_->removeAllDelegates();
    touchDispatcher_->setDispatchEvents(true);
    keypadDispatcher_->removeAllDelegates();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    systemScheduler_->unscheduleAll();
    scheduler_->setTimeScale(1);
    systemScheduler_->setTimeScale(1);
    // unscheduleAll() also dropped the entry made in the constructor; without this call actions
    // would no longer advance.
    scheduler_->scheduleUpdate(kActionManagerTarget, Scheduler::kSystemPriority, false,
                               [this](float dt) { actionManager_->update(dt); });
    contentScale_ = 1.0f;
    merging_ = true;
    paused_ = false;
    animating_ = true;
    ending_ = false;
    interval_ = 1.0 / 60.0;
    frames_ = 0;
    purges_.clear();
}

}  // namespace engine
