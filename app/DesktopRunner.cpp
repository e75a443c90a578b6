/*
 * Runs the game on a desktop, in a window or off screen, from start to exit code. run goes through
 * setUp, loadScript, launch, runScript and interactiveLoop in that order, and leaves through
 * tearDown whether or not a step failed. Script frames and interactive frames share one path: pump
 * events, advance the game, draw if there is a window, then wait. Window events become touches,
 * keys and text for the director and the text input. quitRequested_, the stop signal and the
 * director's own ending are what stop the loops.
 */
#include "DesktopRunner.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "ApplicationFactory.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Image.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/RendererFactory.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "engine/TextInput.h"
#include "engine/UserDefaults.h"
#include "engine/WindowEvents.h"

namespace app {
namespace {

using namespace engine;

// One frame in seconds, about 16.7 ms. Script steps, virtual clock steps, the director's interval
// and the pacing all use it, so they stay in agreement.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kMouseTouch = 1, kSecondTouch = 2;

// A signal handler may do very little, so this one just sets a flag; pumpEvents and
// interactiveLoop read it and end the run in the normal way, with tearDown.
volatile std::sig_atomic_t gStopSignal = 0;
void onStopSignal(int) {
    gStopSignal = 1;
}

// The directory holding the running binary.
std::string programDirectory() {
    // If the link cannot be read the result is \".\", so the default assets folder is then looked
    // for in the working directory.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

// The quiet terminal's lines: problems, less the expansion-file notice, which only says that the
// desktop has no expansion files (it never has).
bool terminalShows(const std::string& line) {
    return logLineReportsProblem(line) && line != "No path for Expansion - cannot list files";
}

}  // namespace

DesktopRunner::DesktopRunner(LaunchOptions options) : options_(std::move(options)) {}

DesktopRunner::~DesktopRunner() = default;

// A failure is said once on the terminal and written to the log file.
void DesktopRunner::reportFailure(const std::string& error) {
    std::cerr << "trendora: " << error << "\n";
    // Off for this one line, or the logged copy could show up on the terminal beside the message
    // just printed.
    setLogToStderr(false);
    log("#RUNNER: %s", error.c_str());
    setLogToStderr(true);
}

int DesktopRunner::run() {
    std::string error;
    if (!setUp(error)) {
        reportFailure(error);
        tearDown();
        return 1;
    }
    if (!options_.script.empty() && !loadScript(error)) {
        std::cerr << "trendora: " << error << "\n";
        tearDown();
        return 1;
    }
    if (!launch(error)) {
        reportFailure(error);
        tearDown();
        return 1;
    }
    int code = 0;
    if (!options_.script.empty()) code = runScript();
    // After a script that succeeded, a window stays open for play unless the script or the game
    // asked to quit. A headless run ends with its script; without a script it loops until a signal
    // or the game ends it.
    bool keepGoing =
        code == 0 && !quitRequested_ && !options_.headless && driver_.status() != ScriptDriver::Status::Quit;
    if (options_.script.empty() || keepGoing) interactiveLoop();
    tearDown();
    return code;
}

// Builds everything the application needs before launch, and the order matters: the application
// gives the name for the data directory, the data directory holds the default log, and the clock
// supplies the default random seed. Returns false with the reason in error; run then calls
// tearDown, which copes with a half-finished set-up.
bool DesktopRunner::setUp(std::string& error) {
    const bool everyLineOnTerminal = options_.verbose || options_.logFile == "-";
    if (!everyLineOnTerminal) setStderrFilter(terminalShows);
    // Said before anything else starts, so a machine without a display gets one line and no
    // complaints from the window and sound libraries.
    if (!options_.headless && !displayAvailable(error)) {
        error += "; --headless runs without one";
        return false;
    }
    if (!options_.logFile.empty() && options_.logFile != "-" && !setLogFile(options_.logFile))
        std::cerr << "trendora: cannot write the log file " << options_.logFile << "\n";
    // The application first: it names the data directory.
    app_ = options_.demo ? nullptr : createGameApplication();
    if (!app_) {
        if (!options_.demo) log("#RUNNER: no game application in this build; showing the engine demo");
        app_ = createEngineDemo();
    }
    if (!app_) {
        error = kNoTestSupport;
        return false;
    }
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    if (options_.virtualClock) {
        virtualClock_ = options_.epoch ? std::make_shared<VirtualClock>(*options_.epoch)
                                       : std::make_shared<VirtualClock>();
        Clock::install(virtualClock_);
    } else {
        Clock::install(std::make_shared<RealClock>());
    }
    // Read from the clock installed just above, so under a virtual clock the default seed follows
    // the virtual time and not the real one. Both C generators, rand and the drand48 family, get
    // the same seed.
    long seed = options_.seed ? *options_.seed : static_cast<long>(Clock::current().nowSeconds());
    srand48(seed);
    std::srand(static_cast<unsigned>(seed));

    // Resources and data.
    FileUtils& files = FileUtils::getInstance();
    if (!app_->applicationName().empty()) FileUtils::setApplicationName(app_->applicationName());
    if (const char* fonts = std::getenv("TRENDORA_FONT_DIR"); fonts && *fonts) setFontDirectory(fonts);
    std::string assets = options_.assetsDir.empty() ? programDirectory() + "/assets" : options_.assetsDir;
    // A relative path is made absolute for this check, while the search path below gets it as
    // written. A missing directory is logged and does not stop the start.
    if (!files.isDirectoryExist(assets.front() == '/' ? assets : std::filesystem::absolute(assets).string()))
        log("#RUNNER: the assets directory %s does not exist; resources will be missing", assets.c_str());
    files.setSearchPaths({assets});
    files.setWritablePath(options_.dataDir.empty() ? FileUtils::defaultWritablePath() : options_.dataDir);
    std::string data = files.getWritablePath();
    if (options_.logFile.empty()) openDefaultLogFile(data);
    UserDefaults::getInstance().setFilePath("");
    if (options_.lang.empty())
        Device::setLocaleFromEnvironment();
    else
        Device::setLocale(options_.lang);

    // Window or off-screen target.
    int wPt = static_cast<int>(options_.windowPoints.width),
        hPt = static_cast<int>(options_.windowPoints.height);
    pixelScale_ = options_.scale;
    // Points times scale, cut to whole pixels: 1024x768 points at scale 2 make a 2048x1536 frame.
    int wPx = static_cast<int>(wPt * pixelScale_), hPx = static_cast<int>(hPt * pixelScale_);
    renderer_ = options_.headless ? createHeadlessRenderer(wPx, hPx)
                                  : createWindowRenderer("Trendora World", wPx, hPx);
    if (!renderer_) {
        error = options_.headless ? "cannot create the off-screen frame" : "cannot open the window";
        return false;
    }

    Director& director = Director::getInstance();
    // The director gets a plain pointer while renderer_ keeps ownership, so tearDown must clear
    // the pointer before it frees the renderer.
    director.setRenderer(renderer_.get());
    director.setFrameSizeInPixels(Size(static_cast<float>(wPx), static_cast<float>(hPx)));
    director.setContentScaleFactor(pixelScale_);
    director.setAnimationInterval(kFrame);

    // Audio: the mixer in a window; the recording device headless (and when no device opens).
    if (!options_.headless) {
        if (!soundOutputAvailable()) {
            std::cerr << "trendora: no sound card found; playing silently\n";
            log("#RUNNER: no sound card found; playing silently");
        } else if (auto device = createSdlAudioDevice()) {
            AudioEngine::getInstance().setDevice(std::move(device));
        } else {
            log("#RUNNER: no audio device; continuing without sound");
        }
    }

    // The listener captures this, so tearDown removes it before the runner goes away.
    TextInputManager::getInstance().setFocusListener([this](bool on) {
        if (renderer_ && renderer_->hasWindow()) setWindowTextInput(on);
    });
    if (!options_.headless) setWindowTextInput(false);  // the window starts with text input on

    log("#RUNNER: %s %dx%d points at %.3gx, assets %s, data %s, language %s, %s clock",
        options_.headless ? "headless" : "window", wPt, hPt, static_cast<double>(pixelScale_), assets.c_str(),
        data.c_str(), Device::getLanguageCode().c_str(), options_.virtualClock ? "virtual" : "real");
    if (!everyLineOnTerminal && options_.script.empty())
        std::cerr << "trendora: " << (options_.headless ? "running headless" : "window open") << ", data in "
                  << data << (logFileOpen() ? ", log in " + logPath_ : std::string()) << "\n";
    return true;
}

// The log is named after the application, or \"game\" if it has no name, and lies in the data
// directory. An error from creating the directory is not reported here, since opening the file
// then fails and says so. In that case the terminal filter is removed, so the terminal gets the
// lines that the file cannot.
void DesktopRunner::openDefaultLogFile(const std::string& dataDir) {
    std::string name = app_->applicationName().empty() ? "game" : app_->applicationName();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    logPath_ = (std::filesystem::path(dataDir) / (name + ".log")).string();
    if (!setLogFile(logPath_)) {
        std::cerr << "trendora: cannot write the log file " << logPath_ << "; the log goes to the terminal\n";
        setStderrFilter(nullptr);
    }
}

bool DesktopRunner::launch(std::string& error) {
    // Options and script commands are handed over before the application starts, so they are in
    // place during its launch and when runScript parses the text.
    app_->setLaunchOptions(options_);
    app_->addScriptCommands(driver_);
    addGameScriptCommands(*app_, driver_);
    app_->initInstance();
    if (!app_->applicationDidFinishLaunching()) {
        error = app_->launchError().empty() ? "the application failed to launch" : app_->launchError();
        return false;
    }
    // Launch may have changed the content scale, so the frame is matched before the first tick.
    // Taking the time here keeps the seconds spent launching out of the first frame.
    syncPixelSize();
    lastFrameTicks_ = windowTicks();
    return true;
}

// Connects the standard script commands to this runner and reads the whole script, from standard
// input when its name is \"-\". The callbacks capture this, and tearDown drops commands_ while the
// runner still exists.
bool DesktopRunner::loadScript(std::string& error) {
    ScriptEnvironment env;
    env.frame = [this] { scriptFrame(); };
    env.screenshot = [this](const std::string& path) { return screenshot(path); };
    env.draw = [] { Director::getInstance().render(); };
    env.backKey = [this] { backKey(); };
    env.enterBackground = [this] { enterBackground(); };
    env.enterForeground = [this] { enterForeground(); };
    commands_ = std::make_unique<StandardScriptCommands>(driver_, env);
    // The game registers its commands at launch; load the text now and parse it after launch.
    std::string text;
    if (options_.script == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
    } else {
        std::ifstream in(options_.script, std::ios::binary);
        if (!in) {
            error = "cannot read the script " + options_.script;
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    scriptText_ = std::move(text);
    return true;
}

// Returns 1 if the text does not parse or a step fails, and 0 when the script ends, quits or is
// interrupted by a quit request.
int DesktopRunner::runScript() {
    std::string error;
    if (!driver_.loadString(scriptText_, error)) {
        // A playthrough written for the runner names game commands this program does not have.
        if (!hasTestSupport() && error.find("unknown command") != std::string::npos)
            error += "; " + std::string(kNoTestSupport);
        reportFailure(error);
        return 1;
    }
    while (!quitRequested_) {
        ScriptDriver::Status s = driver_.step();
        // Looked at before the step's status, so a game that ends itself during a step closes the
        // run with code 0.
        if (Director::getInstance().isEnding()) {
            quitRequested_ = true;
            break;
        }
        if (s == ScriptDriver::Status::Running) continue;
        if (s == ScriptDriver::Status::Failed) {
            reportFailure(driver_.error());
            return 1;
        }
        break;
    }
    log("#RUNNER: script finished");
    return 0;
}

void DesktopRunner::interactiveLoop() {
    // Taken afresh because a script may have run since launch; its time must not count towards the
    // first interactive frame.
    lastFrameTicks_ = windowTicks();
    while (!quitRequested_ && !gStopSignal && !Director::getInstance().isEnding()) {
        uint64_t now = windowTicks();
        double dt = static_cast<double>(now - lastFrameTicks_) / static_cast<double>(windowTicksPerSecond());
        lastFrameTicks_ = now;
        // With a virtual clock each frame is exactly 1/60 s, so 60 frames make one game second
        // however long they really take. With the real clock a long stall is cut short: after 3 s
        // without a frame the game moves on by 0.25 s.
        loopFrame(virtualClock_ ? kFrame : std::clamp(dt, 0.0, 0.25));
    }
}

// Also runs after a failed setUp or launch, so app_ may be null here. The application is told
// first, while the director and the saved settings still work, and the flush comes later so that
// what it stores on the way out is written. The director lets go of the renderer before the
// renderer is freed, and the log closes near the end so that earlier steps can still write to it.
void DesktopRunner::tearDown() {
    if (app_) app_->applicationWillTerminate();
    Director& director = Director::getInstance();
    director.reset();
    director.setRenderer(nullptr);
    UserDefaults::getInstance().flush();
    AudioEngine::getInstance().end();
    TextInputManager::getInstance().setFocusListener(nullptr);
    commands_.reset();
    app_.reset();
    renderer_.reset();
    Clock::install(nullptr);
    setLogFile("");
    setStderrFilter(nullptr);
}

void DesktopRunner::advanceGame(double dt) {
    // The clock moves before the tick, so game code that asks for the time during a frame sees the
    // end of that frame. It also moves on while the director is not animating.
    if (virtualClock_) virtualClock_->advance(dt);
    Director& director = Director::getInstance();
    if (director.isAnimating())
        director.tick(static_cast<float>(dt));
    else
        director.getSystemScheduler().update(static_cast<float>(dt));  // host answers still arrive
    syncPixelSize();
}

void DesktopRunner::scriptFrame() {
    pumpEvents();
    advanceGame(kFrame);
    renderIfWindowed();
    // Waiting is skipped just for a headless run on the virtual clock, which can go as fast as the
    // machine allows. A window needs a watchable speed, and with the real clock the 1/60 s steps
    // should keep up with real time.
    if (!virtualClock_ || !options_.headless) pace();
}

void DesktopRunner::loopFrame(double dt) {
    pumpEvents();
    advanceGame(dt);
    renderIfWindowed();
    pace();
}

void DesktopRunner::renderIfWindowed() {
    Director& director = Director::getInstance();
    // Headless frames are not drawn here; a script's draw or screenshot command renders when it
    // needs a picture.
    if (renderer_->hasWindow() && director.isAnimating()) director.render();
}

// Keeps frames at most 60 a second (the window's vsync may already hold us back).
void DesktopRunner::pace() {
    // The due time of the next frame in ticks, kept between calls and shared by script and
    // interactive frames. It grows by one step each time instead of restarting from now, so a
    // slightly late frame is made up by a shorter wait. At 1,000,000 ticks a second a step is
    // 16,666 ticks, giving a wait of 16 ms; more than four steps behind, about 67 ms, it starts
    // again from now.
    static uint64_t next = 0;
    uint64_t freq = windowTicksPerSecond();
    uint64_t now = windowTicks();
    uint64_t step = static_cast<uint64_t>(static_cast<double>(freq) * kFrame);
    if (next == 0 || now > next + step * 4) next = now;  // fell far behind: don't race to catch up
    next += step;
    if (next > now) {
        uint32_t ms = static_cast<uint32_t>((next - now) * 1000 / freq);
        if (ms > 0) windowDelay(ms);
    }
}

// The game may switch high-resolution mode at launch (it does on a 1024-point window); the
// drawing target follows so points stay the window's points.
void DesktopRunner::syncPixelSize() {
    Director& director = Director::getInstance();
    float scale = director.getContentScaleFactor();
    // Called after every game step, so the usual case of an unchanged scale must cost nothing.
    if (scale == pixelScale_) return;
    // Stored before the resize is tried, so a renderer that refuses is logged once and not on
    // every frame.
    pixelScale_ = scale;
    int wPx = static_cast<int>(options_.windowPoints.width * scale);
    int hPx = static_cast<int>(options_.windowPoints.height * scale);
    if (!renderer_->resizeFrame(wPx, hPx)) log("#RUNNER: the renderer cannot change its frame size");
    director.setFrameSizeInPixels(Size(static_cast<float>(wPx), static_cast<float>(hPx)));
    log("#RUNNER: content scale %.3g, drawing %dx%d pixels", static_cast<double>(scale), wPx, hPx);
}

void DesktopRunner::backKey() {
    Director::getInstance().dispatchBackKey();
}

void DesktopRunner::enterBackground() {
    // The window and a script can both send this, so a second call without a return to the
    // foreground does nothing.
    if (inBackground_) return;
    inBackground_ = true;
    // The release may never reach the window, so a press in progress is cancelled. With mouseDown_
    // cleared, a late move or release is ignored as well.
    if (mouseDown_) {
        Director::getInstance().getTouchDispatcher().cancelAllTouches(
            Director::getInstance().getRunningScene());
        mouseDown_ = secondFinger_ = false;
    }
    if (app_) app_->applicationDidEnterBackground();
    UserDefaults::getInstance().flush();  // the player may not come back
}

void DesktopRunner::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    if (app_) app_->applicationWillEnterForeground();
}

// Renders a fresh frame first, so it works headless, where frames are otherwise not drawn. Returns
// an empty string on success and the reason on failure.
std::string DesktopRunner::screenshot(const std::string& path) {
    Director& director = Director::getInstance();
    director.render();
    Renderer& r = *renderer_;
    Image image;
    if (!image.assign(r.targetWidth(), r.targetHeight(), r.readPixels()))
        return "the frame could not be read back";
    if (!savePng(image, path)) return "cannot write " + path;
    log("#RUNNER: screenshot %s (%dx%d)", path.c_str(), r.targetWidth(), r.targetHeight());
    return "";
}

// Through the letterbox to frame pixels, then to points; presses in the black bars land on the
// nearest edge.
Vec2 DesktopRunner::windowToPoints(int x, int y) const {
    Director& director = Director::getInstance();
    Vec2 px = renderer_->windowToFrame(Vec2(static_cast<float>(x), static_cast<float>(y)));
    Size frame = director.getWinSizeInPixels();
    // In a frame 2048 pixels wide, an x of -30 becomes 0 and 2100 becomes 2048.
    px.x = std::clamp(px.x, 0.0f, frame.width);
    px.y = std::clamp(px.y, 0.0f, frame.height);
    return director.pixelToPoint(px);
}

void DesktopRunner::pumpEvents() {
    // Done before the window check, so a stop signal ends headless runs and scripts too.
    if (gStopSignal) quitRequested_ = true;
    if (!renderer_->hasWindow()) return;
    WindowEvent e;
    while (pollWindowEvent(e)) handleEvent(e);
}

void DesktopRunner::handleEvent(const WindowEvent& e) {
    Director& director = Director::getInstance();
    auto& ime = TextInputManager::getInstance();
    Size win = director.getWinSize();
    // The optional second finger mirrors the mouse through the window centre (pinch, two-finger
    // gestures) while Ctrl is held.
    auto mirrored = [&](Vec2 p) { return Vec2(win.width - p.x, win.height - p.y); };
    using Type = WindowEvent::Type;
    switch (e.type) {
        case Type::Quit:
            quitRequested_ = true;
            break;
        case Type::Background:
            enterBackground();
            break;
        case Type::Foreground:
            enterForeground();
            break;
        case Type::PressDown: {
            // One press at a time: another button pressed during a drag would otherwise begin a
            // touch with an id already in use.
            if (mouseDown_) break;
            Vec2 p = windowToPoints(e.x, e.y);
            mouseDown_ = true;
            // Ctrl is read at the press and kept until the release, so letting go of it during a
            // drag does not leave the second touch without an end.
            secondFinger_ = e.ctrl;
            std::vector<TouchPoint> touches{{kMouseTouch, p}};
            if (secondFinger_) touches.push_back({kSecondTouch, mirrored(p)});
            director.dispatchTouchesBegan(touches);
            break;
        }
        case Type::PressMove: {
            if (!mouseDown_) break;
            Vec2 p = windowToPoints(e.x, e.y);
            std::vector<TouchPoint> touches{{kMouseTouch, p}};
            if (secondFinger_) touches.push_back({kSecondTouch, mirrored(p)});
            director.dispatchTouchesMoved(touches);
            break;
        }
        case Type::PressUp: {
            if (!mouseDown_) break;
            Vec2 p = windowToPoints(e.x, e.y);
            std::vector<TouchPoint> touches{{kMouseTouch, p}};
            if (secondFinger_) touches.push_back({kSecondTouch, mirrored(p)});
            // Cleared after the touches are built, as secondFinger_ decides how many there are,
            // and before the dispatch, so the press already counts as over while the game reacts.
            mouseDown_ = secondFinger_ = false;
            director.dispatchTouchesEnded(touches);
            break;
        }
        case Type::Text:
            ime.insertText(e.text);
            break;
        case Type::Key:
            switch (e.key) {
                case WindowKey::Back:
                    if (!e.repeat) backKey();
                    break;
                case WindowKey::Backspace:
                    // Deletes text first and acts as the back key when there was nothing to take
                    // it. Repeats can delete but not go back, so holding the key down does not
                    // leave the screen.
                    if (!ime.deleteBackward() && !e.repeat) backKey();
                    break;
                case WindowKey::Return:
                    // Sent as a line break down the same path as typed text.
                    ime.insertText("\n");
                    break;
                case WindowKey::FullScreen:
                    if (!e.repeat) toggleWindowFullScreen(e.windowId);
                    break;
                case WindowKey::Menu:
                    if (!e.repeat) director.dispatchMenuKey();
                    break;
                case WindowKey::Paste:
                    // The clipboard is read just when a text field has the focus, and an empty one
                    // inserts nothing.
                    if (ime.hasFocus())
                        if (std::string text = clipboardText(); !text.empty()) ime.insertText(text);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

}  // namespace app
