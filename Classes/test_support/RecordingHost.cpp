/*
 * Test double that logs calls and answers them from prepared values. A call takes its answer from
 * the table set up through answer(), or else a default that suits the return type. The functions
 * here lock one mutex, so a test can read the log while other threads are calling.
 */
#include "test_support/RecordingHost.h"

std::optional<HostValue> RecordingHost::call(const HostMethod& method, const HostArgs& args) {
    std::lock_guard lock(mutex_);
    std::string name(method.name);
    // Leaving before the push keeps missing methods out of the log, so callCount() does not count
    // them.
    if (allMissing_ || missing_.count(name)) return std::nullopt;
    calls_.push_back(
        {method.hostClass, name, std::string(method.signature), args, argumentsMatch(method, args)});
    auto it = answers_.find(name);
    if (it != answers_.end()) return it->second;
    switch (method.returns()) {
        case HostReturn::Bool:
            return HostValue(false);
        case HostReturn::String:
            return HostValue(std::string());
        default:
            return HostValue();
    }
}

void RecordingHost::answer(const std::string& method, HostValue value) {
    std::lock_guard lock(mutex_);
    answers_[method] = std::move(value);
}

void RecordingHost::setMissing(const std::string& method, bool missing) {
    std::lock_guard lock(mutex_);
    if (missing)
        missing_.insert(method);
    else
        missing_.erase(method);
}

std::vector<RecordingHost::Call> RecordingHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<RecordingHost::Call> RecordingHost::callsOf(const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

size_t RecordingHost::callCount() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
}

void RecordingHost::clear() {
    std::lock_guard lock(mutex_);
    // Prepared answers and missing marks survive; a test can set up, clear the log and then
    // measure one step.
    calls_.clear();
}
