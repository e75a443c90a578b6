/*
 * Turns arbitrary text into a single file name in three passes: replace unwanted bytes, trim the
 * ends, then shorten.
 */
#include "platform/SafeFileName.h"

std::string safeFileName(const std::string& name, const std::string& fallback, size_t maxBytes) {
    std::string out;
    // Read as unsigned, because a signed char would make UTF-8 bytes negative and the test below
    // 0x20 would replace them.
    for (unsigned char c : name) {
        bool bad = c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == '"' || c == '\'' || c == '`' ||
                   c == '$' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|' || c == ':' ||
                   c == ';' || c == '&';
        out += bad ? '_' : static_cast<char>(c);
    }
    // Runs after the replacement: "../x" is ".._x" by now and ends as "_x".
    size_t firstKept = out.find_first_not_of(". ");
    out = firstKept == std::string::npos ? "" : out.substr(firstKept);
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    if (out.size() > maxBytes) {
        out.resize(maxBytes);
        // Do not leave a cut UTF-8 sequence behind.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80)) out.pop_back();
    }
    // The fallback is returned as given, neither cleaned nor shortened.
    return out.empty() ? fallback : out;
}
