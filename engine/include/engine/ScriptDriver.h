#pragma once
// A line-oriented command script: one command per line, "#" starts a comment line, words are
// split on blanks. The driver knows no commands of its own beyond parsing; the runner registers
// the input/screenshot/dump commands and the game adds its own (e.g. "dump-state").
//
// Commands run in order. A handler answers "" on success or a message; the first failure stops
// the script and is reported with its line number and text. Commands that take time (waits,
// drags) call back into the host through runFrames(), so the host keeps control of the frame
// loop (windowed runs keep drawing and pumping events while a script waits).
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct ScriptCommand {
    int line = 0;                   // 1-based line in the script
    std::string text;               // the line as written, without the newline
    std::string name;               // first word
    std::vector<std::string> args;  // the remaining words
    std::string rest;               // everything after the name, trimmed (for free text)
};

class ScriptDriver {
  public:
    using Handler = std::function<std::string(const ScriptCommand&)>;
    // Runs one frame of the host (advance the clock and the game by one frame).
    using FrameHook = std::function<void()>;

    // Registering a name again replaces its handler. `usage` is for help listings; handlers put
    // it in their own error messages where it helps.
    void addCommand(const std::string& name, Handler handler, const std::string& usage = "");
    bool hasCommand(const std::string& name) const { return commands_.count(name) != 0; }
    std::vector<std::string> commandNames() const;
    std::string usageOf(const std::string& name) const;

    // Parses a whole script. Unknown commands fail here, before anything runs.
    bool load(std::istream& in, std::string& error);
    bool loadString(const std::string& text, std::string& error);
    const std::vector<ScriptCommand>& commands() const { return script_; }

    enum class Status { Running, Finished, Failed, Quit };
    // Runs the next command. Finished once every command ran; Quit after stop() was called
    // (by a "quit" command); Failed after a command failed (see error()).
    Status step();
    // Runs every remaining command.
    Status run();
    Status status() const { return status_; }
    // "script:LINE: TEXT: MESSAGE" for the failed command.
    const std::string& error() const { return error_; }

    // Ends the script early without failure (the "quit" command).
    void stop() { quitRequested_ = true; }

    void setFrameHook(FrameHook hook) { frameHook_ = std::move(hook); }
    void runFrames(int count);

    // Helpers for handlers.
    static bool parseNumber(const std::string& word, double& out);
    // Frames for `seconds` at `fps`, rounded to the nearest frame.
    static int framesFor(double seconds, double fps = 60.0);
    static std::string trim(const std::string& s);

  private:
    struct Entry {
        Handler handler;
        std::string usage;
    };
    std::map<std::string, Entry> commands_;
    std::vector<ScriptCommand> script_;
    size_t next_ = 0;
    Status status_ = Status::Running;
    std::string error_;
    bool quitRequested_ = false;
    FrameHook frameHook_;
};

}  // namespace engine
