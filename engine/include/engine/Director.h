#pragma once
// The one director: window metrics, the running scene, the frame loop, pause/resume, touch and
// key dispatch. The caller drives it: tick(dt) advances the game, render() draws a frame (so a
// headless run can draw only when it needs pixels).
#include <functional>
#include <memory>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/DrawMerger.h"
#include "engine/Geometry.h"
#include "engine/KeypadDispatcher.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Scene;

class Director {
  public:
    static Director& getInstance();

    // --- window --------------------------------------------------------------------------
    // The drawable size in pixels; the point size is this divided by the content scale factor.
    void setFrameSizeInPixels(Size pixels);
    Size getWinSize() const;  // points
    Size getWinSizeInPixels() const { return frameSizePx_; }
    Rect getVisibleRect() const { return {Vec2(), getWinSize()}; }
    // 2 = high-resolution mode: art authored at 2x is shown at its point size.
    void setContentScaleFactor(float f);
    float getContentScaleFactor() const { return contentScale_; }
    // Turns high-resolution mode on (factor 2) or off (1); answers whether it is now on.
    bool enableHighResolution(bool on);
    bool isHighResolution() const { return contentScale_ > 1.0f; }

    // Window points (origin bottom-left) <-> target pixels (origin top-left).
    AffineTransform pointsToPixels() const;
    Vec2 pointToPixel(Vec2 p) const;
    Vec2 pixelToPoint(Vec2 px) const;
    // A top-left-origin window point (as platforms report touches) to game points and back.
    Vec2 convertToGL(Vec2 uiPoint) const;
    Vec2 convertToUI(Vec2 glPoint) const;

    void setRenderer(Renderer* renderer);  // not owned
    Renderer* getRenderer() const { return renderer_; }
    // Consecutive draws of one texture reach the renderer as one submission (on by default);
    // off to compare against, or to count the draws the nodes make.
    void setDrawMerging(bool on);
    bool isDrawMerging() const { return merging_; }
    void setClearColor(Color4B c) { clearColor_ = c; }
    Color4B getClearColor() const { return clearColor_; }

    // --- scenes --------------------------------------------------------------------------
    // The first scene starts at once (onEnter now).
    void runWithScene(RefPtr<Scene> scene);
    // Swapped in when the current tick ends (or at the next tick / render if called outside
    // one): the old scene exits and is cleaned up, live touches are cancelled.
    void replaceScene(RefPtr<Scene> scene);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }

    // --- loop ----------------------------------------------------------------------------
    // Advances time by dt seconds: pending scene swap, then the scheduler (actions first).
    // While paused only the system scheduler runs.
    void tick(float dt);
    // Draws the running scene through the renderer (no-op without one).
    void render();
    // tick then render, once a frame.
    void mainLoop(float dt);

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return paused_ ? pausedInterval_ : interval_; }
    uint64_t getTotalFrames() const { return frames_; }
    float getDeltaTime() const { return lastDt_; }

    // Ends the game: the running scene exits and is cleaned up; the loop owner should stop.
    void end();
    bool isEnding() const { return ending_; }

    // Caches register here so purgeCachedData() can reach them without a dependency.
    int addPurgeCallback(std::function<void()> fn);
    void removePurgeCallback(int id);
    void purgeCachedData();

    // --- services ------------------------------------------------------------------------
    Scheduler& getScheduler() { return *scheduler_; }
    // Runs even while the director is paused (script drivers, caret blink).
    Scheduler& getSystemScheduler() { return *systemScheduler_; }
    ActionManager& getActionManager() { return *actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return *touchDispatcher_; }
    KeypadDispatcher& getKeypadDispatcher() { return *keypadDispatcher_; }

    // Touches in window points, origin bottom-left.
    void dispatchTouchesBegan(const std::vector<TouchPoint>& touches);
    void dispatchTouchesMoved(const std::vector<TouchPoint>& touches);
    void dispatchTouchesEnded(const std::vector<TouchPoint>& touches);
    void dispatchTouchesCancelled(const std::vector<TouchPoint>& touches);
    void dispatchBackKey();
    void dispatchMenuKey();

    // Back to a fresh state (no scene, empty schedulers and dispatchers, factor 1, paused off).
    // Tests call this between cases; the renderer and frame size are kept.
    void reset();

  private:
    Director();
    ~Director();
    void applyPendingScene();

    Size frameSizePx_{960, 640};
    float contentScale_ = 1.0f;
    Renderer* renderer_ = nullptr;
    DrawMerger merger_;
    bool merging_ = true;
    Color4B clearColor_{0, 0, 0, 255};
    RefPtr<Scene> running_, next_;
    bool paused_ = false, animating_ = true, ending_ = false;
    double interval_ = 1.0 / 60.0, pausedInterval_ = 0.25;
    uint64_t frames_ = 0;
    float lastDt_ = 0;
    std::unique_ptr<Scheduler> scheduler_, systemScheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    struct Purge {
        int id;
        std::function<void()> fn;
    };
    std::vector<Purge> purges_;
    int nextPurgeId_ = 1;
};

}  // namespace engine
