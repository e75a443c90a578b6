#pragma once
// The device's language and country, as the game asks for them.
//
// The runner sets the language from --lang, else from the environment (LC_ALL, LC_MESSAGES,
// LANG). Codes are ISO 639-1 in lower case ("en", "fr"); the country is ISO 3166 in upper case
// ("US") or "" when unknown.
#include <string>

namespace engine {

// Language numbers the game compares against (0 is English).
enum class LanguageType {
    English = 0,
    Chinese = 1,
    French = 2,
    Italian = 3,
    German = 4,
    Spanish = 5,
    Russian = 6,
    Dutch = 7,
    Portuguese = 8,
    Swedish = 9,
    Polish = 10,
    Turkish = 11,
    Japanese = 12,
    Korean = 13,
    Arabic = 14,
    Norwegian = 15,
    Hungarian = 16,
};

class Device {
  public:
    // Accepts "fr", "fr_CA", "pt-BR", "de_DE.UTF-8", "sv_SE@euro"; "C", "POSIX" and "" mean English.
    static void setLocale(const std::string& locale);
    // Reads LC_ALL, then LC_MESSAGES, then LANG.
    static void setLocaleFromEnvironment();

    static std::string getLanguageCode();  // "en" by default
    static std::string getCountryCode();   // "" by default
    static int getLanguageNumber();        // a LanguageType value; English for unlisted codes
    static LanguageType getCurrentLanguage() { return static_cast<LanguageType>(getLanguageNumber()); }

    // The number of a code, and back ("en" for numbers without a code).
    static int languageNumberForCode(const std::string& code);
    static std::string codeForLanguageNumber(int number);
};

}  // namespace engine
