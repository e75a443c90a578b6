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

    // Limits on what a file may ask for; a larger file is refused unread, an entry over a limit
    // is skipped, each with a "#LOCAL:" line naming the file and the value.
    static constexpr size_t kMaxFileBytes = size_t{4} << 20;
    static constexpr size_t kMaxEntries = 20000;
    static constexpr size_t kMaxKeyBytes = 256;
    static constexpr size_t kMaxTextBytes = 16384;

    // English, then (only if that worked) the device language. True when both loaded.
    bool loadLocalisation();
    bool loadLocalisation(bool english);
    // The same from text already read; `fileName` names it in the log.
    bool loadLocalisationText(const std::string& text, const std::string& fileName, bool english);
    // Why the last load of the English file failed ("" when it loaded): the game cannot run
    // without its texts.
    const std::string& englishError() const { return englishError_; }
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
    std::string englishError_;
    std::unique_ptr<Dictionary> primary;
    std::unique_ptr<Dictionary> fallback;
};
