// The window system's events and timing from SDL, for the program's frame loop.
#include <SDL.h>

#include "engine/Log.h"
#include "engine/WindowEvents.h"

namespace engine {
namespace {

// Ctrl+V becomes Paste, with either control key since KMOD_CTRL covers both, while a plain V falls
// to Other. The modifiers come from the key event itself, so they describe the moment of the press
// rather than the moment of polling.
WindowKey keyFor(const SDL_Keysym& sym) {
    switch (sym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return WindowKey::Back;
        case SDLK_BACKSPACE:
            return WindowKey::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return WindowKey::Return;
        case SDLK_F11:
            return WindowKey::FullScreen;
        case SDLK_MENU:
            return WindowKey::Menu;
        case SDLK_v:
            return (sym.mod & KMOD_CTRL) ? WindowKey::Paste : WindowKey::Other;
        default:
            return WindowKey::Other;
    }
}

// False for the events the frame loop does not act on.
bool translate(const SDL_Event& e, WindowEvent& out) {
    // Cleared before anything else, so fields a branch leaves alone hold their defaults and not
    // values from the previous event. This also means `out` is overwritten when the result is
    // false.
    out = WindowEvent();
    switch (e.type) {
        case SDL_QUIT:
            out.type = WindowEvent::Type::Quit;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    out.type = WindowEvent::Type::Background;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    out.type = WindowEvent::Type::Foreground;
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            out.type =
                e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::PressDown : WindowEvent::Type::PressUp;
            out.x = e.button.x;
            out.y = e.button.y;
            // A mouse button event carries no modifier state, so the current keyboard state is
            // asked for instead.
            out.ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
            return true;
        case SDL_MOUSEMOTION:
            out.type = WindowEvent::Type::PressMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            return true;
        case SDL_TEXTINPUT:
            out.type = WindowEvent::Type::Text;
            out.text = e.text.text;
            return true;
        case SDL_KEYDOWN:
            out.type = WindowEvent::Type::Key;
            out.key = keyFor(e.key.keysym);
            out.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
            out.repeat = e.key.repeat != 0;
            out.windowId = e.key.windowID;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Events that translate() refuses are skipped inside the loop, so false means the queue is empty,
// not that an uninteresting event was met. A caller can therefore loop until false to drain one
// frame's input.
bool pollWindowEvent(WindowEvent& event) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (translate(e, event)) return true;
    return false;
}

void setWindowTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void toggleWindowFullScreen(uint32_t windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    // SDL returns null for an id that no longer belongs to a window.
    if (!window) return;
    // The desktop flag includes the plain full-screen bit, so a non-zero result covers both
    // full-screen modes and either one goes back to windowed.
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log("#RUNNER: cannot switch full screen: %s", SDL_GetError());
}

std::string clipboardText() {
    if (!SDL_HasClipboardText()) return "";
    // SDL hands over an allocated copy, which must be released with SDL_free once the string has
    // been built from it.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

// A raw counter value: subtract two readings and divide by windowTicksPerSecond() to get seconds.
uint64_t windowTicks() {
    return SDL_GetPerformanceCounter();
}

uint64_t windowTicksPerSecond() {
    return SDL_GetPerformanceFrequency();
}

void windowDelay(uint32_t ms) {
    SDL_Delay(ms);
}

}  // namespace engine
