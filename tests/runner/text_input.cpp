/*
 * Checks which field receives typed text, and how script text is unquoted and cut into key
 * presses. A single shared manager holds the focus: attaching a field asks the focused one to let
 * go, and the manager passes text on to whichever field has it. Because the manager outlives each
 * test, the focus and the listener must be cleared before the test ends.
 */
#include <gtest/gtest.h>

#include "engine/ScriptCommands.h"
#include "engine/TextInput.h"

using engine::StandardScriptCommands;
using engine::TextInput;
using engine::TextInputManager;

namespace {

struct Field : TextInput {
    std::string text;
    bool refuseDetach = false;
    int attached = 0, detached = 0;
    void insertText(const std::string& s) override { text += s; }
    // Removes the last whole character, not the last byte: after "h\xc3\xa9" the last piece is two
    // bytes long, so the size goes from 3 to 1. Empty text is left alone.
    void deleteBackward() override {
        auto chars = StandardScriptCommands::splitCharacters(text);
        if (!chars.empty()) text.resize(text.size() - chars.back().size());
    }
    bool canDetachWithIME() override { return !refuseDetach; }
    void didAttachWithIME() override { ++attached; }
    void didDetachWithIME() override { ++detached; }
};

TEST(TextInput, OneFieldHasTheFocusAndReceivesInput) {
    auto& ime = TextInputManager::getInstance();
    std::vector<bool> focus;
    // The listener refers to the local vector, so it has to be removed before the test returns.
    ime.setFocusListener([&](bool on) { focus.push_back(on); });
    {
        Field a, b;
        EXPECT_FALSE(ime.insertText("x")) << "no focus: nothing receives text";
        ASSERT_TRUE(a.attachWithIME());
        EXPECT_TRUE(ime.insertText("h\xc3\xa9"));
        EXPECT_EQ(a.text, "h\xc3\xa9");
        ASSERT_TRUE(b.attachWithIME());
        EXPECT_EQ(a.detached, 1);
        EXPECT_FALSE(a.isAttachedWithIME());
        ime.insertText("y");
        EXPECT_EQ(b.text, "y");

        b.refuseDetach = true;
        EXPECT_FALSE(a.attachWithIME()) << "the focused field may keep the focus";
        EXPECT_TRUE(b.isAttachedWithIME());
        b.refuseDetach = false;
        EXPECT_TRUE(b.detachWithIME());
        EXPECT_FALSE(ime.hasFocus());
        ASSERT_TRUE(a.attachWithIME());
    }  // a dies while focused
    EXPECT_FALSE(ime.hasFocus()) << "a destroyed field must not stay focused";
    // Handing the focus from a to b reports true again with no false between, and the refused
    // attempt reports nothing. The last false comes from the destruction of a.
    EXPECT_EQ(focus, (std::vector<bool>{true, true, false, true, false}));
    ime.setFocusListener(nullptr);
}

TEST(ScriptText, SplitsUtf8IntoKeyPresses) {
    EXPECT_EQ(StandardScriptCommands::splitCharacters("a\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80z"),
              (std::vector<std::string>{"a", "\xc3\xa9", "\xe2\x9c\x93", "\xf0\x9f\x98\x80", "z"}));
    // Broken sequences come out byte by byte rather than swallowing the next character.
    EXPECT_EQ(StandardScriptCommands::splitCharacters("\xc3z"), (std::vector<std::string>{"\xc3", "z"}));
    EXPECT_TRUE(StandardScriptCommands::splitCharacters("").empty());
}

TEST(ScriptText, QuotesKeepBlanksAndResolveEscapes) {
    EXPECT_EQ(StandardScriptCommands::unquote("plain text"), "plain text");
    EXPECT_EQ(StandardScriptCommands::unquote("\"  padded \""), "  padded ");
    // Inside quotes the script's \", \\, \n and \b become a quote, a backslash, a line break and a
    // backspace character.
    EXPECT_EQ(StandardScriptCommands::unquote("\"a\\\"b\\\\c\\nd\\be\""), "a\"b\\c\nd\be");
    // A lone quote has no partner to close it, so it stays as plain text.
    EXPECT_EQ(StandardScriptCommands::unquote("\""), "\"");
}

}  // namespace
