/*
 * Registers the standard commands of a ScriptDriver: touches, keys, text input, screenshots, tree
 * dumps and checks on the log. Each command is a function that returns an empty string on success
 * and a message otherwise. Commands that take time run frames through the driver before they
 * return, so the script goes on only afterwards. Log lines are gathered by a sink from
 * construction to destruction, and expect-log consumes them.
 */
#include "engine/ScriptCommands.h"

#include <fstream>
#include <regex>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneInspector.h"
#include "engine/ScriptDriver.h"
#include "engine/TextInput.h"

namespace engine {
namespace {

// Shared by down, move and up, so that the three are seen as one and the same touch.
constexpr int kScriptTouchId = 1;

// Fails unless there are exactly count arguments and all of them are numbers. On failure out may
// be partly filled, so callers use it only after a true result.
bool numbers(const ScriptCommand& c, size_t count, std::vector<double>& out) {
    if (c.args.size() != count) return false;
    out.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (!ScriptDriver::parseNumber(c.args[i], out[i])) return false;
    return true;
}

Vec2 point(double x, double y) {
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

void touchDown(Vec2 p) {
    Director::getInstance().dispatchTouchesBegan({TouchPoint{kScriptTouchId, p}});
}
void touchMove(Vec2 p) {
    Director::getInstance().dispatchTouchesMoved({TouchPoint{kScriptTouchId, p}});
}
void touchUp(Vec2 p) {
    Director::getInstance().dispatchTouchesEnded({TouchPoint{kScriptTouchId, p}});
}

}  // namespace

// The commands capture this, so the driver must not run them once this object is gone.
StandardScriptCommands::StandardScriptCommands(ScriptDriver& driver, ScriptEnvironment env)
    : driver_(driver), env_(std::move(env)) {
    sink_ = addLogSink([this](const std::string& line) {
        // The lock guards lines_ against expectLog(), which swaps the list out.
        std::lock_guard<std::mutex> lock(linesMutex_);
        lines_.push_back(line);
    });
    driver_.setFrameHook(env_.frame);

    driver_.addCommand(
        "wait",
        [this](const ScriptCommand& c) -> std::string {
            std::vector<double> v;
            if (!numbers(c, 1, v) || v[0] < 0) return "usage: wait SECONDS";
            driver_.runFrames(ScriptDriver::framesFor(v[0]));
            return "";
        },
        "wait SECONDS");

    // Down and up follow each other with no frame in between; hold is the command that lets frames
    // pass.
    driver_.addCommand(
        "tap",
        [](const ScriptCommand& c) -> std::string {
            std::vector<double> v;
            if (!numbers(c, 2, v)) return "usage: tap X Y";
            touchDown(point(v[0], v[1]));
            touchUp(point(v[0], v[1]));
            return "";
        },
        "tap X Y");

    driver_.addCommand(
        "hold",
        [this](const ScriptCommand& c) -> std::string {
            std::vector<double> v;
            if (!numbers(c, 3, v) || v[2] < 0) return "usage: hold X Y SECONDS";
            touchDown(point(v[0], v[1]));
            // The frames run while the touch is down, so the program sees time pass before the
            // release.
            driver_.runFrames(ScriptDriver::framesFor(v[2]));
            touchUp(point(v[0], v[1]));
            return "";
        },
        "hold X Y SECONDS");

    driver_.addCommand(
        "drag",
        [this](const ScriptCommand& c) -> std::string {
            std::vector<double> v;
            if (!numbers(c, 5, v) || v[4] < 0) return "usage: drag X1 Y1 X2 Y2 SECONDS";
            Vec2 from = point(v[0], v[1]), to = point(v[2], v[3]);
            // At least one step, so that a drag of 0 seconds still moves to its end point and the
            // division below is never by zero.
            int frames = std::max(1, ScriptDriver::framesFor(v[4]));
            touchDown(from);
            for (int i = 1; i <= frames; ++i) {
                // One move per frame, with the last one exactly at the end. Four frames from x = 0
                // to x = 100 give 25, 50, 75 and 100.
                touchMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
                driver_.runFrames(1);
            }
            touchUp(to);
            return "";
        },
        "drag X1 Y1 X2 Y2 SECONDS");

    driver_.addCommand(
        "back",
        [this](const ScriptCommand& c) -> std::string {
            if (!c.args.empty()) return "usage: back";
            // The environment may supply its own back key; otherwise the key goes to the Director.
            if (env_.backKey)
                env_.backKey();
            else
                Director::getInstance().dispatchBackKey();
            return "";
        },
        "back");

    driver_.addCommand(
        "type", [this](const ScriptCommand& c) { return type(unquote(c.rest)); }, "type TEXT");

    // Hands over the text in a single insertText() call, whereas type sends it character by
    // character.
    driver_.addCommand(
        "paste",
        [](const ScriptCommand& c) -> std::string {
            std::string text = unquote(c.rest);
            if (text.empty()) return "usage: paste TEXT";
            if (!TextInputManager::getInstance().insertText(text))
                return "no text field has the keyboard focus";
            return "";
        },
        "paste TEXT");

    driver_.addCommand(
        "tap-node",
        [](const ScriptCommand& c) -> std::string {
            NodeSelector selector;
            std::string error;
            // The selector is taken from the unsplit rest of the line, not from the separate
            // arguments.
            if (!NodeSelector::parse(c.rest, selector, error)) return error;
            Director& director = Director::getInstance();
            Node* root = director.getRunningScene();
            Node* node = SceneInspector::findFrontmost(root, selector, director.getWinSize());
            // Counting again without the screen test tells a wrong selector from a node that is
            // hidden or outside the window. Without a running scene both calls find nothing, and
            // the first message is given.
            if (!node) {
                int all = SceneInspector::countMatches(root, selector);
                return all == 0 ? "no node matches " + c.rest
                                : std::to_string(all) + " node(s) match " + c.rest + " but none is on screen";
            }
            // The touch is sent to a point and not to the node, so the normal dispatch decides
            // what receives it.
            Rect box = SceneInspector::worldBoundingBox(*node);
            Vec2 centre(box.midX(), box.midY());
            touchDown(centre);
            touchUp(centre);
            return "";
        },
        "tap-node image=NAME|frame=NAME|text=TEXT|tag=N|class=NAME");

    driver_.addCommand(
        "screenshot",
        [this](const ScriptCommand& c) -> std::string {
            if (c.args.size() != 1) return "usage: screenshot FILE.png";
            // Hooks in the environment are optional and must be tested before a call. This one
            // returns its own message, which is passed on as the result.
            if (!env_.screenshot) return "screenshots are not available here";
            return env_.screenshot(c.args[0]);
        },
        "screenshot FILE.png");

    driver_.addCommand(
        "draw",
        [this](const ScriptCommand& c) -> std::string {
            if (!c.args.empty()) return "usage: draw";
            if (!env_.draw) return "drawing is not available here";
            env_.draw();
            return "";
        },
        "draw");

    driver_.addCommand(
        "dump-tree",
        [](const ScriptCommand& c) -> std::string {
            if (c.args.size() != 1) return "usage: dump-tree FILE.json";
            // Truncates an existing file. Binary mode keeps line ends as they are on every
            // platform.
            std::ofstream out(c.args[0], std::ios::binary | std::ios::trunc);
            if (!out) return "cannot write " + c.args[0];
            out << SceneInspector::dumpTreeJson(Director::getInstance().getRunningScene());
            return out.good() ? "" : "cannot write " + c.args[0];
        },
        "dump-tree FILE.json");

    // The pattern is passed on without unquoting, so quotes in it are part of the expression.
    driver_.addCommand(
        "expect-log", [this](const ScriptCommand& c) { return expectLog(c.rest); }, "expect-log REGEX");

    driver_.addCommand(
        "background",
        [this](const ScriptCommand&) -> std::string {
            // Without a hook this does nothing and still succeeds, unlike screenshot and draw,
            // which report an error.
            if (env_.enterBackground) env_.enterBackground();
            return "";
        },
        "background");
    driver_.addCommand(
        "foreground",
        [this](const ScriptCommand&) -> std::string {
            if (env_.enterForeground) env_.enterForeground();
            return "";
        },
        "foreground");

    driver_.addCommand(
        "log",
        [](const ScriptCommand& c) -> std::string {
            logLine(c.rest);
            return "";
        },
        "log TEXT");

    driver_.addCommand(
        "quit",
        [this](const ScriptCommand&) -> std::string {
            driver_.stop();
            return "";
        },
        "quit");
}

// The sink captures this and must be gone before the mutex and the line list are destroyed, which
// happens right after this body.
StandardScriptCommands::~StandardScriptCommands() {
    removeLogSink(sink_);
}

// Sends one character at a time, as a keyboard would. A backspace character deletes instead of
// being inserted.
std::string StandardScriptCommands::type(const std::string& text) {
    if (text.empty()) return "usage: type TEXT";
    auto& ime = TextInputManager::getInstance();
    for (const std::string& ch : splitCharacters(text)) {
        // Tested before each character, because handling the previous one may have taken the focus
        // away. What was typed up to then stays.
        if (!ime.hasFocus()) return "no text field has the keyboard focus";
        if (ch == "\b")
            ime.deleteBackward();
        else
            ime.insertText(ch);
    }
    return "";
}

// A pattern may match any part of a line unless it is anchored. Order matters between calls: if A
// and then B were logged, expecting A discards both, and a following check for B fails.
std::string StandardScriptCommands::expectLog(const std::string& pattern) {
    if (pattern.empty()) return "usage: expect-log REGEX";
    std::regex re;
    // The pattern is compiled before the lines are taken, so a bad expression does not use them
    // up.
    try {
        re = std::regex(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        return std::string("bad regular expression: ") + e.what();
    }
    // Every line collected since the previous expect-log is looked at once and then dropped.
    std::vector<std::string> lines;
    {
        // Only the swap happens under the lock, so logging is not held up while the expressions
        // are matched.
        std::lock_guard<std::mutex> lock(linesMutex_);
        lines.swap(lines_);
    }
    for (const auto& line : lines)
        if (std::regex_search(line, re)) return "";
    return "no log line since the previous expect-log matches /" + pattern + "/";
}

}  // namespace engine
