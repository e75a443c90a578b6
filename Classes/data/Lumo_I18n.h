#pragma once
// Localised texts from Android string-resource files: "values-en.xml" as the fallback and
// "values-<code>.xml" of the device language as the primary.
#include <memory>
#include <string>
#include <unordered_map>

class Lumo_I18n {
  public:
    using Dictionary = std::unordered_map<std::string, std::string>;
    static constexpr const char* kNoString = "NO STRING!";

    // `languageNumber` is the engine's number of the device language (0 English, 1 "zh" ... 11 "tr").
    explicit Lumo_I18n(int languageNumber = 0) : languageNumber_(languageNumber) {}

    // English, then (only if that worked) the device language. True when both loaded.
    bool loadLocalisation();
    bool loadLocalisation(bool english);
    std::string getLangCode() const;
    static std::string langCodeForNumber(int languageNumber);
    // Primary, else fallback, else "NO STRING!"; \" and \' answer " and '.
    std::string getLocalised(const std::string& key) const;

    void setLanguageNumber(int number) { languageNumber_ = number; }
    int getLanguageNumber() const { return languageNumber_; }
    const Dictionary* getPrimary() const { return primary.get(); }
    const Dictionary* getFallback() const { return fallback.get(); }

  private:
    int languageNumber_;
    std::unique_ptr<Dictionary> primary;
    std::unique_ptr<Dictionary> fallback;
};
