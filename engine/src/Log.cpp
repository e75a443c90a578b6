/*
 * Sends each log line to stderr, to an optional file and to the registered sinks. log() formats
 * its arguments and hands the text to logLine(), as logMissingResource() does, and all outlets
 * live in one state guarded by one mutex. The stderr filter and the sinks run with that mutex
 * held, so they must not log or change log settings: the same thread would lock it twice.
 */
#include "engine/Log.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    FILE* file = nullptr;
    bool toStderr = true;
    std::function<bool(const std::string&)> stderrFilter;
    int nextId = 1;
    std::map<int, std::function<void(const std::string&)>> sinks;
};
LogState& state() {
    // Built on first use, so static initialisers elsewhere can already log.
    static LogState s;
    return s;
}
}  // namespace

void logLine(const std::string& line) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.toStderr && (!s.stderrFilter || s.stderrFilter(line))) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s\n", line.c_str());
        // Flushing per line keeps the file current even if the process dies right after.
        std::fflush(s.file);
    }
    for (auto& [id, sink] : s.sinks) sink(line);
}

void log(const char* format, ...) {
    char stack[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This call uses up args, which is why the copy exists for a second pass. n is the full text
    // length without the terminator, even when the text was cut.
    int n = std::vsnprintf(stack, sizeof stack, format, args);
    va_end(args);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // 1023 characters still fit with their terminator; 1024 take the heap path.
    if (static_cast<size_t>(n) < sizeof stack) {
        va_end(copy);
        logLine(stack);
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    // Drops the extra byte that vsnprintf needed for its terminator.
    big.resize(static_cast<size_t>(n));
    logLine(big);
}

void logMissingResource(const std::string& what, const std::string& detail) {
    logLine(std::string(kMissingResourcePrefix) + " " + what + (detail.empty() ? "" : " (" + detail + ")"));
}

bool setLogFile(const std::string& path) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The old file is closed first, so a failed open leaves no log file at all. An empty path just
    // stops file logging and counts as success.
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    return path.empty() || s.file;
}

bool logFileOpen() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.file != nullptr;
}

bool logLineReportsProblem(const std::string& line) {
    if (line.rfind(kMissingResourcePrefix, 0) == 0) return true;
    static const char* const kWords[] = {"error",     "fail",     "cannot",    "can't",       "unable",
                                         "missing",   "malform",  "corrupt",   "damaged",     "refus",
                                         "invalid",   "denied",   "warning",   "not found",   "no such",
                                         "could not", "couldn't", "read-only", "out of range"};
    std::string lower(line);
    // Matching is by lower-case fragments, so "Failed" and "failure" both hit "fail". The cast
    // matters because tolower() is undefined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* w : kWords)
        if (lower.find(w) != std::string::npos) return true;
    return false;
}

void setStderrFilter(std::function<bool(const std::string&)> accept) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stderrFilter = std::move(accept);
}

void setLogToStderr(bool on) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = on;
}

int addLogSink(std::function<void(const std::string&)> sink) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Ids only count up, so a removed sink's id is not handed out again, and the map calls sinks
    // in the order they were added.
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void removeLogSink(int id) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.erase(id);
}

// The sink holds this object's address, so a capture has to stay where it was built.
LogCapture::LogCapture() : id_(addLogSink([this](const std::string& l) { lines_.push_back(l); })) {}
LogCapture::~LogCapture() {
    // Taking the mutex here waits for a line in progress, so no sink call can reach lines_ once it
    // is destroyed.
    removeLogSink(id_);
}

bool LogCapture::contains(const std::string& needle) const {
    for (const auto& l : lines_)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace engine
