/*
 * Loads Android string files into two dictionaries and answers texts by key from them. A file is
 * found and measured, read, then parsed into a new dictionary that replaces the English or the
 * device-language one only once parsing has worked, so a broken file leaves the earlier texts in
 * place. English must load first: a device-language load without it reports failure. Lookups try
 * the device language, then English, then a fixed text, so a missing key still shows something.
 */
#include "data/Lumo_I18n.h"

#include <tinyxml2.h>

#include <cstring>
#include <filesystem>

#include "engine/FileUtils.h"
#include "engine/Log.h"

std::string Lumo_I18n::langCodeForNumber(int number) {
    static const char* const codes[] = {"en", "zh", "fr", "it", "de", "es",
                                        "ru", "nl", "pt", "sv", "pl", "tr"};
    // Number 0 and anything outside 1 to 11 give English, which keeps the index inside the twelve
    // codes: 11 gives "tr", 12 gives "en".
    if (number < 1 || number > 11) return "en";
    return codes[number];
}

std::string Lumo_I18n::getLangCode() const {
    return langCodeForNumber(languageNumber_);
}

bool Lumo_I18n::loadLocalisation() {
    if (!loadLocalisation(true)) return false;
    return loadLocalisation(false);
}

bool Lumo_I18n::loadLocalisation(bool english) {
    std::string fileName = "values-" + (english ? std::string("en") : getLangCode()) + ".xml";
    auto& files = engine::FileUtils::getInstance();
    std::string path = files.fullPathForFilename(fileName);
    std::string why = path.empty() ? "was not found" : "";
    std::error_code ec;
    // Measured before reading. If the size cannot be had, ec is set and the check is passed over;
    // a file that then yields no text is reported as unreadable. 4194304 bytes still pass, one
    // more does not.
    if (!path.empty())
        if (uintmax_t bytes = std::filesystem::file_size(path, ec); !ec && bytes > kMaxFileBytes)
            why = "is " + std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxFileBytes) +
                  " a localisation file may hold";
    if (why.empty()) {
        std::string text = files.getStringFromFile(path, kMaxFileBytes);
        if (!text.empty()) return loadLocalisationText(text, fileName, english);
        why = "is empty or unreadable";
    }
    engine::log("#LOCAL: : Failed to open XML");
    engine::log("#LOCAL: : '%s' %s", fileName.c_str(), why.c_str());
    if (english) englishError_ = "Localisation file '" + fileName + "' " + why;
    return false;
}

bool Lumo_I18n::loadLocalisationText(const std::string& text, const std::string& fileName, bool english) {
    if (english) englishError_.clear();
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = nullptr;
    if (!text.empty() && doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS)
        root = doc.RootElement();
    if (!root) {
        std::string why = text.empty() ? "is empty or unreadable"
                                       : std::string("is not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "");
        engine::log("#LOCAL: : Failed to open XML");
        engine::log("#LOCAL: : '%s' %s", fileName.c_str(), why.c_str());
        if (english) englishError_ = "Localisation file '" + fileName + "' " + why;
        return false;
    }

    auto dictionary = std::make_unique<Dictionary>();
    bool full = false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "string") != 0) continue;
        const char* key = e->Attribute("name");
        const char* value = e->GetText();
        // Strings without a name or with no text are left out, so a device-language lookup falls
        // through to English for them instead of answering an empty text.
        if (!key || !value || !*value) continue;
        const size_t keyBytes = std::strlen(key), textBytes = std::strlen(value);
        if (keyBytes > kMaxKeyBytes || textBytes > kMaxTextBytes) {
            engine::log(
                "#LOCAL: : '%s' line %d: a %zu-byte key with a %zu-byte text is over the limits (%zu, "
                "%zu); skipped",
                fileName.c_str(), e->GetLineNum(), keyBytes, textBytes, kMaxKeyBytes, kMaxTextBytes);
            continue;
        }
        // At the limit a key already held is let through, because emplace will not add it; only a
        // new key counts as overflow, and only the first one is logged.
        if (dictionary->size() >= kMaxEntries && !dictionary->count(key)) {
            if (!full)
                engine::log("#LOCAL: : '%s' holds more than %zu texts; the rest from line %d on are skipped",
                            fileName.c_str(), kMaxEntries, e->GetLineNum());
            full = true;
            continue;
        }
        dictionary->emplace(key, value);  // a repeated key keeps its first text
    }
    // Taken before the move below, which leaves the local pointer null.
    const bool noTexts = dictionary->empty();
    (english ? fallback : primary) = std::move(dictionary);
    // The empty English dictionary is already in place by now, yet the call fails. An empty
    // device-language file is accepted as long as English is loaded, since English can answer for
    // it.
    if (english && noTexts) {
        engine::log("#LOCAL: : '%s' holds no texts", fileName.c_str());
        englishError_ = "Localisation file '" + fileName + "' holds no texts";
        return false;
    }

    if (!(english ? fallback : primary) || !fallback) {
        engine::log("#LOCAL: : no items in dictionary");
        return false;
    }
    return true;
}

std::string Lumo_I18n::getLocalised(const std::string& key) const {
    auto lookup = [&](const std::unique_ptr<Dictionary>& dictionary) -> const std::string* {
        if (!dictionary) return nullptr;
        auto it = dictionary->find(key);
        return it == dictionary->end() ? nullptr : &it->second;
    };
    const std::string* found = lookup(primary);
    if (!found) found = lookup(fallback);
    std::string text = found ? *found : kNoString;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops only a backslash that stands right before a quote: don\'t becomes don't, while \n
        // stays as two characters for the caller.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\'')) continue;
        out += text[i];
    }
    return out;
}
