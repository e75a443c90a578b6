// The text field: delegate refusals, UTF-8 insertion and deletion, Return, keyboard focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TextField.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// Refuses texts with a full stop, and keeps names to nine characters as the name entry does:
// a tenth cuts the text back to nine and refuses.
struct NameDelegate : TextFieldDelegate {
    // Returning true refuses the text. The field asks before it inserts, so the count is that of
    // the old text: more than 8 means that nine are already there. Return is let through, or a
    // full name could not be finished.
    bool onTextFieldInsertText(TextField* field, const char* text, size_t len) override {
        inserts.emplace_back(text, len);
        const std::string s(text, len);
        if (s.find('.') != std::string::npos) return true;
        if (s != "\n" && field->getCharCount() > 8) {
            // The limit is in characters while `substr` takes bytes; the conversion keeps the cut
            // from falling inside a multibyte character.
            field->setString(field->getString().substr(0, utf8PrefixBytes(field->getString(), 9)));
            return true;
        }
        return false;
    }
    // Receives the character about to go. It is recorded even when the deletion is refused, so
    // `deleted` counts questions and not removals.
    bool onTextFieldDeleteBackward(TextField*, const char* text, size_t len) override {
        deleted.emplace_back(text, len);
        return refuseDelete;
    }
    bool onTextFieldAttachWithIME(TextField*) override {
        ++attached;
        return refuseAttach;
    }
    bool onTextFieldDetachWithIME(TextField*) override {
        ++detached;
        return false;
    }
    std::vector<std::string> inserts, deleted;
    bool refuseDelete = false, refuseAttach = false;
    int attached = 0, detached = 0;
};

class TextFieldTest : public engine::widgettest::WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        field = TextField::create("Name", "arial", 20, {200, 0});
        field->setDelegate(&delegate);
        scene->addChild(field);
    }
    void TearDown() override {
        // The keyboard focus is held by the shared `TextInputManager`, which outlives the test, so
        // the field lets go of it while its delegate still exists.
        field->detachWithIME();
        WidgetTest::TearDown();
    }
    RefPtr<TextField> field;
    NameDelegate delegate;
};

TEST_F(TextFieldTest, ShowsThePlaceholderOnlyWhileEmpty) {
    EXPECT_EQ(field->getString(), "");
    EXPECT_EQ(field->getLineCount(), 1u);  // the placeholder is laid out
    EXPECT_EQ(field->getLayout().lines[0].text, "Name");
    EXPECT_EQ(field->text(), "Name");  // scripts find an empty field by its placeholder
    field->insertText("Ann");
    EXPECT_EQ(field->getString(), "Ann");
    EXPECT_EQ(field->getLayout().lines[0].text, "Ann");
    EXPECT_EQ(field->text(), "Ann");
}

TEST_F(TextFieldTest, AcceptsUtf8AndCountsCharactersNotBytes) {
    // The literal is split after the escape because `e` is a hex digit: in one piece, `\xA9e`
    // would be read as a single number too large for a char. The text is six bytes but five
    // characters.
    field->insertText(
        "Ren\xC3\xA9"
        "e");  // Renée
    EXPECT_EQ(field->getString(),
              "Ren\xC3\xA9"
              "e");
    EXPECT_EQ(field->getCharCount(), 5u);
    EXPECT_EQ(delegate.inserts.back(),
              "Ren\xC3\xA9"
              "e");
}

TEST_F(TextFieldTest, ARefusedInsertionLeavesTheTextUnchanged) {
    field->insertText("Ann");
    field->insertText("a.b");  // a paste with a full stop is refused whole
    EXPECT_EQ(field->getString(), "Ann");
}

TEST_F(TextFieldTest, TheDelegateMayCutTheTextWhileRefusing) {
    // At the ninth insertion the field holds 8 characters, which is not more than 8, so it passes.
    for (const char* c : {"A", "b", "c", "d", "e", "f", "g", "h", "\xC3\xA9"}) field->insertText(c);
    EXPECT_EQ(field->getCharCount(), 9u);
    field->insertText("x");
    EXPECT_EQ(field->getCharCount(), 9u);
    // Nine characters in ten bytes: a cut at nine bytes would have split the last one.
    EXPECT_EQ(field->getString(), "Abcdefgh\xC3\xA9");
}

TEST_F(TextFieldTest, DeleteBackwardRemovesOneWholeCharacterUnlessRefused) {
    field->insertText("A\xE2\x82\xAC");  // A€
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "A");
    EXPECT_EQ(delegate.deleted.back(), "\xE2\x82\xAC");
    delegate.refuseDelete = true;
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "A");
    delegate.refuseDelete = false;
    field->deleteBackward();
    field->deleteBackward();  // nothing left: nobody is asked
    EXPECT_EQ(field->getString(), "");
    // Three questions: the euro sign, the refused "A" and the accepted "A". The call on the empty
    // field adds none.
    EXPECT_EQ(delegate.deleted.size(), 3u);
}

TEST_F(TextFieldTest, ReturnAsksTheDelegateThenClosesTheKeyboard) {
    ASSERT_TRUE(field->attachWithIME());
    EXPECT_EQ(delegate.attached, 1);
    EXPECT_TRUE(field->isAttachedWithIME());
    // The field splits the text at the newline and asks about each piece on its own. The accepted
    // newline closes the keyboard and doesn't enter the text.
    field->insertText("Jo\n");
    EXPECT_EQ(field->getString(), "Jo");
    EXPECT_EQ(delegate.inserts, (std::vector<std::string>{"Jo", "\n"}));
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(delegate.detached, 1);
}

TEST_F(TextFieldTest, TheDelegateCanRefuseTheKeyboard) {
    delegate.refuseAttach = true;
    EXPECT_FALSE(field->attachWithIME());
    EXPECT_FALSE(field->isAttachedWithIME());
}

TEST_F(TextFieldTest, KeyboardInputReachesTheAttachedField) {
    EXPECT_FALSE(TextInputManager::getInstance().insertText("x"));  // nobody has the focus
    field->attachWithIME();
    EXPECT_TRUE(TextInputManager::getInstance().insertText("Mia"));
    // Takes the last letter off "Mia", so deletion goes to the focused field just as insertion
    // does.
    EXPECT_TRUE(TextInputManager::getInstance().deleteBackward());
    EXPECT_EQ(field->getString(), "Mi");
    // Leaving the screen takes the keyboard away.
    field->removeFromParent();
    EXPECT_FALSE(TextInputManager::getInstance().hasFocus());
}

TEST_F(TextFieldTest, TheCaretBlinksAfterTheTextWhileTheKeyboardIsOpen) {
    EXPECT_FALSE(field->isCaretShown());
    field->attachWithIME();
    EXPECT_TRUE(field->isCaretShown());
    // Empty and centred: the caret waits in the middle of the box.
    EXPECT_NEAR(field->caretRect().origin.x, 100, 1e-3);
    field->insertText("Jo");
    const TextLine& line = field->getLayout().lines[0];
    // The layout is measured at the render scale, so its line end is divided by that scale to
    // compare with the caret, which is in points.
    EXPECT_NEAR(field->caretRect().origin.x, (line.x + line.width) / field->getRenderScale(), 1e-3);
    // One interval hides the caret and a second shows it again. The draw check has to come after
    // both, because a hidden caret would not add its draw call.
    tick(TextField::kCaretBlinkSeconds);
    EXPECT_FALSE(field->isCaretShown());
    tick(TextField::kCaretBlinkSeconds);
    EXPECT_TRUE(field->isCaretShown());
    field->draw(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.stats().drawCalls, 2);  // the text and the caret
    field->detachWithIME();
    EXPECT_FALSE(field->isCaretShown());
}

TEST_F(TextFieldTest, ControlCharactersAreDropped) {
    field->insertText("a\tb\rc");
    EXPECT_EQ(field->getString(), "abc");
}

}  // namespace
