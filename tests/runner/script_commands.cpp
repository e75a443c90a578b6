/*
 * Runs short scripts through the standard commands against a director, a scene and a virtual
 * clock, and checks what reaches the scene. The fixture hands the commands a set of callbacks; the
 * frame callback counts a frame, moves the clock and ticks the director, so script time passes in
 * whole frames. A recorder layer and the lifecycle callbacks write to one ordered list of strings,
 * which the tests compare. The last test needs no fixture and checks the inspector's JSON escaping
 * alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/NodeDescription.h"
#include "engine/Scene.h"
#include "engine/SceneInspector.h"
#include "engine/ScriptCommands.h"
#include "engine/ScriptDriver.h"
#include "engine/TextInput.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A node that reports what a sprite or a label would.
class Picture : public Node {
  public:
    Picture(std::string texture, std::string frame, std::string text, Rect box)
        : texture_(std::move(texture)), frame_(std::move(frame)), text_(std::move(text)) {
        // With the anchor in the middle, the position must be the middle of the box for the node
        // to cover it. Rect(200, 100, 40, 40) is placed at 220,120, the point a tap on the node is
        // expected to hit.
        setAnchorPoint(Vec2(0.5f, 0.5f));
        setContentSize(box.size);
        setPosition(Vec2(box.midX(), box.midY()));
    }
    // The base class fills in its part first, then the three strings are added. The tap-node tests
    // find nodes by these strings, and the tree dump prints them.
    void describe(NodeDescription& out) const override {
        Node::describe(out);
        out.texture = texture_;
        out.frame = frame_;
        out.text = text_;
    }

  private:
    std::string texture_, frame_, text_;
};

// Records every touch the scene hears, one by one.
class TouchRecorder : public Layer {
  public:
    TouchRecorder() {
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
    }
    bool touchBegan(Touch* t) override { return record("began", t); }
    void touchMoved(Touch* t) override { record("moved", t); }
    void touchEnded(Touch* t) override { record("ended", t); }
    void keyBackClicked() override { events.push_back("back"); }
    std::vector<std::string> events;

  private:
    // The stream prints whole coordinates without decimals, so a touch at 10,20 becomes "began
    // 10,20", the form the tests compare with. The result serves as the answer of touchBegan; the
    // other handlers drop it.
    bool record(const char* what, Touch* t) {
        std::ostringstream s;
        s << what << " " << t->getLocation().x << "," << t->getLocation().y;
        events.push_back(s.str());
        return true;
    }
};

// Keeps each insertion as its own entry, because the tests tell typing from pasting by the number
// of insertText calls, which the joined text would not show.
struct Field : TextInput {
    std::string text;
    int backs = 0;
    void insertText(const std::string& s) override { chars.push_back(s), text += s; }
    void deleteBackward() override { ++backs; }
    std::vector<std::string> chars;
};

// A 480x320-point window at scale 2 with a recorder layer, and a script driver whose frame hook
// advances a virtual clock and the director by 1/60 s.
class ScriptCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director& d = Director::getInstance();
        d.reset();
        // 960x640 pixels at a scale of 2 make 480x320 points. Scripts give points, so a tap at 10
        // 20 must arrive as 10,20 whatever the scale.
        d.setFrameSizeInPixels({960, 640});
        d.setContentScaleFactor(2);
        clock = std::make_shared<VirtualClock>(1000.0);
        Clock::install(clock);
        scene = make<Scene>();
        recorder = make<TouchRecorder>();
        scene->addChild(recorder);
        d.runWithScene(scene);
        ScriptEnvironment env;
        // The order matters little to the count but the clock moves before the tick, so code run
        // by the tick already sees the new time.
        env.frame = [this] {
            ++frames;
            clock->advance(1.0 / 60);
            Director::getInstance().tick(1.0f / 60);
        };
        // Only the path is kept and no file is written; the empty string reports success.
        env.screenshot = [this](const std::string& path) {
            shots.push_back(path);
            return std::string();
        };
        // Both lifecycle callbacks write to the recorder's list, so their order relative to
        // touches and the back key can be checked.
        env.enterBackground = [this] { recorder->events.push_back("background"); };
        env.enterForeground = [this] { recorder->events.push_back("foreground"); };
        commands = std::make_unique<StandardScriptCommands>(driver, env);
    }
    // The commands go first, while the driver they were built on still exists. Installing null
    // takes the virtual clock out again, so it does not carry over to later tests.
    void TearDown() override {
        commands.reset();
        Director::getInstance().reset();
        Clock::install(nullptr);
    }
    // Loads the script and runs it to its end. A test may call this repeatedly on the same driver,
    // even after a failed script, because each load starts a new one.
    ScriptDriver::Status run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(driver.loadString(script, error)) << error;
        return driver.run();
    }

    std::shared_ptr<VirtualClock> clock;
    RefPtr<Scene> scene;
    RefPtr<TouchRecorder> recorder;
    ScriptDriver driver;
    std::unique_ptr<StandardScriptCommands> commands;
    int frames = 0;
    std::vector<std::string> shots;
};

TEST_F(ScriptCommandsTest, WaitRunsSixtyFramesASecondOnTheVirtualClock) {
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "count");
    // 1.5 s at 60 frames a second is 90 frames, and a wait of 0 adds none. The clock goes from
    // 1000 to 1001.5, compared with a tolerance because 90 additions of 1/60 gather rounding
    // error.
    ASSERT_EQ(run("wait 1.5\nwait 0\n"), ScriptDriver::Status::Finished) << driver.error();
    EXPECT_EQ(frames, 90);
    EXPECT_EQ(ticks, 90);
    EXPECT_NEAR(clock->now(), 1001.5, 1e-9);
}

TEST_F(ScriptCommandsTest, TapHoldAndDragDeliverTouchesInWindowPoints) {
    ASSERT_EQ(run("tap 10 20\nhold 5 5 0.1\ndrag 0 0 60 30 0.05\n"), ScriptDriver::Status::Finished)
        << driver.error();
    // The drag covers 60,30 in 3 frames, so each frame moves the touch by 20,10 and the last move
    // lands on the end point before the touch ends. A hold sends no moves, and a tap uses no
    // frames.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"began 10,20", "ended 10,20", "began 5,5", "ended 5,5", "began 0,0",
                                        "moved 20,10", "moved 40,20", "moved 60,30", "ended 60,30"}));
    EXPECT_EQ(frames, 6 + 3) << "hold 0.1 s = 6 frames, drag 0.05 s = 3 frames";
}

TEST_F(ScriptCommandsTest, BackKeyLifecycleAndScreenshots) {
    ASSERT_EQ(run("back\nbackground\nforeground\nscreenshot out/shot.png\n"), ScriptDriver::Status::Finished);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"back", "background", "foreground"}));
    EXPECT_EQ(shots, std::vector<std::string>{"out/shot.png"});
}

// The cases cover too few arguments, words that are not numbers, a negative time, and a word too
// many after back. The empty event list at the end shows that no touch or key is sent when the
// arguments are wrong.
TEST_F(ScriptCommandsTest, BadArgumentsFailWithUsage) {
    for (const char* bad :
         {"tap 1\n", "tap a b\n", "wait -1\n", "drag 1 2 3 4\n", "screenshot\n", "back now\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(bad), ScriptDriver::Status::Failed);
        EXPECT_NE(driver.error().find("usage"), std::string::npos) << driver.error();
    }
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(ScriptCommandsTest, TypeSendsOneKeyPerCharacterAndPasteOneInsertion) {
    EXPECT_EQ(run("type abc\n"), ScriptDriver::Status::Failed) << "no focused field";
    EXPECT_NE(driver.error().find("no text field has the keyboard focus"), std::string::npos);

    Field field;
    field.attachWithIME();
    // The two bytes c3 ab are one character and so one insertion. The quotes keep the leading
    // blanks, and the script's \b calls deleteBackward, which is why it appears in backs and not
    // in chars. The pasted text arrives whole, its blank included.
    ASSERT_EQ(run("type Zo\xc3\xab\ntype \"  x\\b\"\npaste Hello world\n"), ScriptDriver::Status::Finished)
        << driver.error();
    EXPECT_EQ(field.chars, (std::vector<std::string>{"Z", "o", "\xc3\xab", " ", " ", "x", "Hello world"}));
    EXPECT_EQ(field.backs, 1);
    field.detachWithIME();
}

TEST_F(ScriptCommandsTest, TapNodeTapsTheFrontmostVisibleMatchOnScreen) {
    // The first two pictures both match image=front.png, one by a relative and one by an absolute
    // path, so the z order has to decide between them.
    auto back = make<Picture>("shops/front.png", "", "", Rect(100, 100, 40, 40));
    auto front = make<Picture>("/abs/assets/shops/front.png", "", "", Rect(200, 100, 40, 40));
    auto hidden = make<Picture>("", "", "Buy", Rect(300, 200, 20, 20));
    // The box runs from x 470 to 510 in a window 480 wide, which puts its centre at 490, beyond
    // the edge.
    auto off = make<Picture>("", "coin.png", "", Rect(470, 100, 40, 40));  // sticks out on the right
    scene->addChild(back, 1);
    scene->addChild(front, 2);
    auto holder = make<Node>();
    // Only the parent is hidden; the label's own flag stays on. The search must therefore look at
    // the ancestors too.
    holder->setVisible(false);
    holder->addChild(hidden);
    scene->addChild(holder, 3);
    scene->addChild(off, 4);

    ASSERT_EQ(run("tap-node image=front.png\n"), ScriptDriver::Status::Finished) << driver.error();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"began 220,120", "ended 220,120"}));

    // The message counts matches before visibility is considered, which tells a hidden node apart
    // from a text that no node has.
    EXPECT_EQ(run("tap-node text=Buy\n"), ScriptDriver::Status::Failed);
    EXPECT_NE(driver.error().find("1 node(s) match text=Buy but none is on screen"), std::string::npos)
        << driver.error();
    EXPECT_EQ(run("tap-node frame=coin.png\n"), ScriptDriver::Status::Failed);
    EXPECT_EQ(run("tap-node text=Nothing\n"), ScriptDriver::Status::Failed);
    EXPECT_NE(driver.error().find("no node matches text=Nothing"), std::string::npos);
    EXPECT_EQ(run("tap-node colour=red\n"), ScriptDriver::Status::Failed);

    // The same script now succeeds, at 300 + 10, 200 + 10, with nothing changed but the parent's
    // visibility.
    holder->setVisible(true);
    recorder->events.clear();
    ASSERT_EQ(run("tap-node text=Buy\n"), ScriptDriver::Status::Finished) << driver.error();
    EXPECT_EQ(recorder->events.front(), "began 310,210");
}

TEST_F(ScriptCommandsTest, ExpectLogOnlyLooksAtLinesSinceThePreviousExpect) {
    EXPECT_EQ(
        run("log #DBG_STREET: entered Paris\nexpect-log entered (Paris|Rio)$\nexpect-log entered Paris\n"),
        ScriptDriver::Status::Failed);
    EXPECT_NE(driver.error().find("script:3:"), std::string::npos)
        << "the line was consumed by the first expect";
    // A pattern that does not compile must fail the script with a message and not end the run with
    // an exception.
    EXPECT_EQ(run("expect-log ([\n"), ScriptDriver::Status::Failed);
    EXPECT_NE(driver.error().find("bad regular expression"), std::string::npos);
}

TEST_F(ScriptCommandsTest, DumpTreeWritesEveryNodeAsJson) {
    auto label = make<Picture>("", "", "Hello \"you\"", Rect(10, 10, 100, 20));
    label->setTag(7);
    label->setOpacity(128);
    // The label is added after the recorder but at z -1, so it is drawn earlier and must come
    // earlier in the dump.
    scene->addChild(label, -1);
    fs::path out = fs::temp_directory_path() / "trendora-tree-test.json";
    ASSERT_EQ(run("dump-tree " + out.string() + "\n"), ScriptDriver::Status::Finished) << driver.error();
    std::ifstream in(out);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(out);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // scene is the root object.
    EXPECT_EQ(json.rfind("{\"class\": \"Scene\"", 0), 0u) << json;
    // The position is the centre of the box: 10 + 100/2 and 10 + 20/2. The empty texture and frame
    // are left out of the object. The class name includes its namespace, so moving or renaming
    // Picture changes the expected text.
    EXPECT_NE(
        json.find(
            "{\"class\": \"(anonymous namespace)::Picture\", \"tag\": 7, \"z\": -1, \"position\": [60, 20], "
            "\"box\": [10, 10, 100, 20], \"visible\": true, \"opacity\": 128, \"color\": [255, 255, 255], "
            "\"text\": \"Hello \\\"you\\\"\", \"children\": []}"),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("TouchRecorder"), std::string::npos);
    EXPECT_LT(json.find("Picture"), json.find("TouchRecorder")) << "children in drawing order";
}

TEST_F(ScriptCommandsTest, QuitStopsTheScript) {
    EXPECT_EQ(run("quit\ntap 1 1\n"), ScriptDriver::Status::Quit);
    EXPECT_TRUE(recorder->events.empty());
}

}  // namespace

TEST(SceneInspectorJson, TextIsEscapedAndBrokenUtf8Replaced) {
    struct Case {
        std::string text, json;
    };
    // Valid multi-byte characters pass through unescaped, while each byte of a broken sequence
    // gets a replacement of its own: e2 82 before an x gives two, and the x itself survives.
    const Case cases[] = {
        {"say \"hi\"\\\n\t", "say \\\"hi\\\"\\\\\\n\\t"},
        {"\x01", "\\u0001"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x91\x97", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x91\x97"},
        {"\xFF", "\\ufffd"},
        {"\xC3", "\\ufffd"},                                   // cut short at the end
        {"\xE2\x82x", "\\ufffd\\ufffdx"},                      // cut short before a plain character
        {"\xC0\xAF", "\\ufffd\\ufffd"},                        // overlong '/'
        {"\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd"},             // a surrogate
        {"\xF4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},  // past U+10FFFF
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},              // U+10FFFF itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(engine::SceneInspector::jsonEscape(c.text), c.json);
    }
}
