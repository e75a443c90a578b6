#pragma once
// A host for tests: records every call (class, method, signature, arguments) and answers from a
// script. Methods marked missing answer as a failed lookup.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/HostCall.h"

class RecordingHost : public Host {
  public:
    struct Call {
        HostClass hostClass;
        std::string method;
        std::string signature;
        HostArgs args;
        bool signatureMatched;  // the arguments fit the signature
    };

    std::optional<HostValue> call(const HostMethod& method, const HostArgs& args) override;

    // The next calls of `method` answer `value` (kept until changed).
    void answer(const std::string& method, HostValue value);
    void setMissing(const std::string& method, bool missing = true);
    void setAllMissing(bool missing) { allMissing_ = missing; }

    std::vector<Call> calls() const;
    std::vector<Call> callsOf(const std::string& method) const;
    size_t callCount() const;
    void clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::map<std::string, HostValue> answers_;
    std::set<std::string> missing_;
    bool allMissing_ = false;
};
