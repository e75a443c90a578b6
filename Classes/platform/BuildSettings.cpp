/*
 * Keeps the one settings object of the process, which readers get as const and start-up code as
 * mutable.
 */
#include "platform/BuildSettings.h"

#include <cstdlib>

namespace {
BuildSettings& settings() {
    static BuildSettings s;
    return s;
}
}  // namespace

void BuildSettings::loadFromEnvironment() {
    // An unset variable leaves the current signature alone; one that is set but empty replaces it
    // with "".
    if (const char* v = std::getenv("TRENDORA_CHARTBOOST_SIGNATURE")) chartboostAppSignature = v;
}

const BuildSettings& buildSettings() {
    return settings();
}
BuildSettings& mutableBuildSettings() {
    return settings();
}

std::string maskedSecret(const std::string& secret) {
    if (secret.empty()) return "(not set)";
    // Only the length is shown: a 40-character secret gives "(hidden, 40 characters)".
    return "(hidden, " + std::to_string(secret.size()) + " characters)";
}
