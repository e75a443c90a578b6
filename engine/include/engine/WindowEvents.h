#pragma once
// The window system's input and timing for a program's frame loop, in the engine's terms (the
// SDL backend answers them): what the player did to the window, text input on and off, the
// clipboard, full screen, and a high-resolution tick count for pacing frames.
#include <cstdint>
#include <string>

namespace engine {

enum class WindowKey {
    Other,
    Back,        // Escape, or the device's back key
    Backspace,   // deletes in a text field
    Return,      // Return or keypad Enter
    FullScreen,  // F11
    Menu,
    Paste,  // Ctrl+V
};

struct WindowEvent {
    enum class Type {
        None,
        Quit,        // the window was closed
        Background,  // focus lost or minimised
        Foreground,  // focus regained or restored
        PressDown,   // the left mouse button (a finger)
        PressMove,   // the mouse moved (pressed or not)
        PressUp,
        Text,  // typed text, UTF-8
        Key,
    };
    Type type = Type::None;
    int x = 0, y = 0;     // window pixels of a press
    bool ctrl = false;    // Ctrl held (a press, a key)
    bool repeat = false;  // a key held down repeating
    WindowKey key = WindowKey::Other;
    std::string text;
    uint32_t windowId = 0;  // the window a key went to (for full screen)
};

// The next pending event; false when none is waiting.
bool pollWindowEvent(WindowEvent& event);
// Typed text is delivered (Text events) only while text input is on.
void setWindowTextInput(bool on);
// Switches the window between full screen on the desktop and a window; logged on failure.
void toggleWindowFullScreen(uint32_t windowId);
// The clipboard's text, "" when it holds none.
std::string clipboardText();

// A monotonic high-resolution tick count and its ticks per second; a pause of `ms` milliseconds.
uint64_t windowTicks();
uint64_t windowTicksPerSecond();
void windowDelay(uint32_t ms);

}  // namespace engine
