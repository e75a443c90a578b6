/*
 * Runs a text script one command at a time: load turns lines into commands and checks each name
 * against the registered handlers, then step or run calls those handlers in file order. Handlers
 * must therefore be registered before load. A handler reports failure by returning a non-empty
 * message, which becomes part of error_ and ends the script.
 */
#include "engine/ScriptDriver.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

std::string ScriptDriver::trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

void ScriptDriver::addCommand(const std::string& name, Handler handler, const std::string& usage) {
    commands_[name] = Entry{std::move(handler), usage};
}

std::vector<std::string> ScriptDriver::commandNames() const {
    std::vector<std::string> names;
    for (const auto& [name, _] : commands_) names.push_back(name);
    return names;
}

std::string ScriptDriver::usageOf(const std::string& name) const {
    auto it = commands_.find(name);
    return it == commands_.end() ? "" : it->second.usage;
}

bool ScriptDriver::load(std::istream& in, std::string& error) {
    script_.clear();
    next_ = 0;
    status_ = Status::Running;
    error_.clear();
    quitRequested_ = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        ScriptCommand c;
        c.line = number;
        c.text = line;
        // args loses the spacing between words while rest keeps it: "say a  b" gives the args "a"
        // and "b", but the rest "a  b".
        std::istringstream words(t);
        words >> c.name;
        for (std::string w; words >> w;) c.args.push_back(w);
        c.rest = trim(t.substr(c.name.size()));
        // Refusing unknown names here is what lets step look up the handler with commands_.at.
        if (!hasCommand(c.name)) {
            error = "script:" + std::to_string(number) + ": " + line + ": unknown command \"" + c.name + "\"";
            script_.clear();
            return false;
        }
        script_.push_back(std::move(c));
    }
    return true;
}

bool ScriptDriver::loadString(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return load(in, error);
}

// Finished is returned as soon as the last command succeeds, not one call later. A failure message
// wins over a quit requested by the same command, and once the status leaves Running no command
// runs until the next load.
ScriptDriver::Status ScriptDriver::step() {
    if (status_ != Status::Running) return status_;
    if (next_ >= script_.size()) return status_ = Status::Finished;
    const ScriptCommand& c = script_[next_++];
    const Entry& e = commands_.at(c.name);
    std::string message = e.handler(c);
    if (!message.empty()) {
        error_ = "script:" + std::to_string(c.line) + ": " + c.text + ": " + message;
        return status_ = Status::Failed;
    }
    if (quitRequested_) return status_ = Status::Quit;
    if (next_ >= script_.size()) status_ = Status::Finished;
    return status_;
}

ScriptDriver::Status ScriptDriver::run() {
    while (step() == Status::Running) {
    }
    return status_;
}

void ScriptDriver::runFrames(int count) {
    for (int i = 0; i < count && frameHook_; ++i) frameHook_();
}

bool ScriptDriver::parseNumber(const std::string& word, double& out) {
    // strtod skips leading spaces and stops at the first character it can't use, so both ends are
    // checked: " 5" and "12px" fail, as do "1e999" and "nan". out changes only on success.
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0]))) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

int ScriptDriver::framesFor(double seconds, double fps) {
    // The negated test also turns NaN into 0. Half a second at 60 fps gives 30 frames, and the cap
    // below keeps the cast within int.
    if (!(seconds > 0)) return 0;
    double f = std::round(seconds * fps);
    return f > 1e9 ? 1000000000 : static_cast<int>(f);
}

}  // namespace engine
