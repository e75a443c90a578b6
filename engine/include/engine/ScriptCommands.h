#pragma once
// The runner's script commands, registered on a ScriptDriver:
//
//   wait S                  run S seconds of frames at 60 per second
//   tap X Y                 touch down and up at a window point (origin bottom-left)
//   hold X Y S              touch down, S seconds of frames, touch up
//   drag X1 Y1 X2 Y2 S      touch down, moves spread over S seconds of frames, touch up
//   back                    the back key (Esc)
//   type TEXT               one key press per character into the focused text field
//   paste TEXT              the whole text in one insertion
//   tap-node SELECTOR       tap the centre of the front-most on-screen node matching
//                           image=NAME, frame=NAME, text=TEXT, tag=N or class=NAME
//   screenshot FILE.png     render a frame now and save it
//   draw                    render a frame now, as a window shows it, and keep nothing
//   dump-tree FILE.json     the running scene's node tree
//   expect-log REGEX        a log line since the previous expect-log must match
//   background / foreground the application loses / regains the focus
//   log TEXT                writes TEXT to the log (a marker for expect-log and readers)
//   quit                    ends the script (and a headless run) successfully
//
// TEXT may be wrapped in double quotes to keep leading or trailing blanks; inside the quotes
// backslash escapes a quote or a backslash, \n is Return and \b Backspace. Relative file names are
// relative to the working directory.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class ScriptDriver;

struct ScriptEnvironment {
    std::function<void()> frame;                                     // one frame of the game
    std::function<std::string(const std::string& path)> screenshot;  // "" on success
    std::function<void()> draw;                                      // renders one frame
    std::function<void()> backKey;                                   // as the Esc key
    std::function<void()> enterBackground, enterForeground;
};

class StandardScriptCommands {
  public:
    // Registers the commands on `driver` and installs its frame hook. Keep this object alive
    // while the script runs (it collects the log for expect-log).
    StandardScriptCommands(ScriptDriver& driver, ScriptEnvironment env);
    ~StandardScriptCommands();
    StandardScriptCommands(const StandardScriptCommands&) = delete;
    StandardScriptCommands& operator=(const StandardScriptCommands&) = delete;

    // Splits UTF-8 text into characters (code points) as a keyboard would deliver them.
    static std::vector<std::string> splitCharacters(const std::string& utf8);
    // Removes surrounding quotes and resolves the escapes described above (\b stays as '\b').
    static std::string unquote(const std::string& text);

  private:
    std::string type(const std::string& text);
    std::string expectLog(const std::string& pattern);

    ScriptDriver& driver_;
    ScriptEnvironment env_;
    std::mutex linesMutex_;           // log lines may come from other threads
    std::vector<std::string> lines_;  // since the previous expect-log
    int sink_ = 0;
};

}  // namespace engine
