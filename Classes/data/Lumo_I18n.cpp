#include "data/Lumo_I18n.h"

#include <tinyxml2.h>

#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

std::string Lumo_I18n::langCodeForNumber(int number) {
    static const char* const codes[] = {"en", "zh", "fr", "it", "de", "es",
                                        "ru", "nl", "pt", "sv", "pl", "tr"};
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
    std::string text = path.empty() ? std::string() : files.getStringFromFile(path);

    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = nullptr;
    if (!text.empty() && doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS)
        root = doc.RootElement();
    if (!root) {
        engine::log("#LOCAL: : Failed to open XML");
        engine::log("#LOCAL: : '%s' %s", fileName.c_str(),
                    path.empty() ? "was not found"
                    : text.empty()
                        ? "is empty or unreadable"
                        : (std::string("is not XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : "")).c_str());
        return false;
    }

    auto dictionary = std::make_unique<Dictionary>();
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (std::strcmp(e->Name(), "string") != 0) continue;
        const char* key = e->Attribute("name");
        const char* value = e->GetText();
        if (!key || !value || !*value) continue;
        dictionary->emplace(key, value);  // a repeated key keeps its first text
    }
    (english ? fallback : primary) = std::move(dictionary);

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
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\'')) continue;
        out += text[i];
    }
    return out;
}
