#pragma once
// The debug log. Every line goes to stderr (and the log file, if one is set) and to any
// installed capture, so tests and scripts can match what the game wrote.
#include <functional>
#include <string>
#include <vector>

namespace engine {

// printf-style; one call writes one line (a trailing newline is not needed).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

// Missing resources are logged with this one greppable prefix.
inline constexpr const char* kMissingResourcePrefix = "#MISSING_RESOURCE:";
void logMissingResource(const std::string& what, const std::string& detail = "");

bool setLogFile(const std::string& path);  // "" closes it; false when the file cannot be made
bool logFileOpen();
void setLogToStderr(bool on);
// When set, only the lines it accepts reach stderr (the file and the sinks still get every line).
void setStderrFilter(std::function<bool(const std::string&)> accept);

// Whether a line reports a problem (an error, a failure, a refusal, something missing or
// damaged): what a quiet terminal still shows while the whole log goes to a file.
bool logLineReportsProblem(const std::string& line);

// Receives each line as written. Returns an id for removal.
int addLogSink(std::function<void(const std::string&)> sink);
void removeLogSink(int id);

// Collects every line written while it lives (for tests).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& needle) const;  // substring of any line
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
    int id_;
};

}  // namespace engine
