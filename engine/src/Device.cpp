/*
 * Holds the current language and country, parsed from a locale name, and maps language codes to
 * numbers and back. setLocale() parses its text first and takes the lock just to store both
 * values; the getters copy them under the same lock. Text that does not look like a language code
 * becomes English, so the language is never empty.
 */
#include "engine/Device.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

// The position is the language number, so the order must match LanguageType: "de" is 4.
constexpr const char* kCodes[] = {"en", "zh", "fr", "it", "de", "es", "ru", "nl", "pt",
                                  "sv", "pl", "tr", "ja", "ko", "ar", "nb", "hu"};

struct Locale {
    std::mutex mutex;
    std::string language = "en";
    std::string country;
};

Locale& current() {
    static Locale l;
    return l;
}

}  // namespace

int Device::languageNumberForCode(const std::string& code) {
    if (code == "no" || code == "nn") return static_cast<int>(LanguageType::Norwegian);
    for (int i = 0; i < static_cast<int>(std::size(kCodes)); ++i)
        if (code == kCodes[i]) return i;
    return static_cast<int>(LanguageType::English);
}

std::string Device::codeForLanguageNumber(int number) {
    return number >= 0 && number < static_cast<int>(std::size(kCodes)) ? kCodes[number] : "en";
}

void Device::setLocale(const std::string& locale) {
    std::string s = locale;
    // Drop the encoding and modifier: "de_DE.UTF-8@euro" -> "de_DE".
    if (auto cut = s.find_first_of(".@"); cut != std::string::npos) s.resize(cut);
    std::string language, country;
    auto sep = s.find_first_of("_-");
    language = s.substr(0, sep);
    if (sep != std::string::npos) country = s.substr(sep + 1);
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Rejects names such as "C" or "POSIX": their lengths 1 and 5 are out of range.
    bool plausible = language.size() >= 2 && language.size() <= 3;
    for (char c : language) plausible = plausible && std::islower(static_cast<unsigned char>(c));
    if (!plausible) {
        language = "en";
        country.clear();
    }
    // "es_419" keeps its region, while "zh-Hans" gives "HANS", which is dropped and leaves the
    // language alone.
    if (country.size() != 2 && country.size() != 3) country.clear();
    auto& l = current();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.language = language;
    l.country = country;
}

void Device::setLocaleFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first variable with a value decides, even if it names no language: LC_ALL=C gives
        // English without a look at LANG.
        if (v && *v) {
            setLocale(v);
            return;
        }
    }
    setLocale("");
}

std::string Device::getLanguageCode() {
    auto& l = current();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.language;
}

std::string Device::getCountryCode() {
    auto& l = current();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.country;
}

int Device::getLanguageNumber() {
    return languageNumberForCode(getLanguageCode());
}

}  // namespace engine
