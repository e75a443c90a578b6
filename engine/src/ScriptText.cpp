// Text helpers of the script commands, kept apart so tools can use them without the director.
#include "engine/ScriptCommands.h"

namespace engine {

std::vector<std::string> StandardScriptCommands::splitCharacters(const std::string& utf8) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char b = static_cast<unsigned char>(utf8[i]);
        size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 1;
        // Stop a sequence early at a byte that is not a continuation (broken input stays bytes).
        size_t n = 1;
        while (n < len && i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xc0) == 0x80)
            ++n;
        out.push_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

std::string StandardScriptCommands::unquote(const std::string& text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return text;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char ch = text[i];
        if (ch == '\\' && i + 2 < text.size()) {
            char e = text[++i];
            out += e == 'n' ? '\n' : e == 'b' ? '\b' : e;
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace engine
