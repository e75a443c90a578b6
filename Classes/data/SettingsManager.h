#pragma once
// The few values kept outside the save database, in the engine's user defaults: the sound and
// music options, the day of the last credit-card allowance, money spent this session and the
// number of characters created.
#include <cstdint>
#include <optional>
#include <string>

class SettingsManager {
  public:
    static constexpr const char* kSfxKey = "OPTION_SFX_ON";
    static constexpr const char* kMusicKey = "OPTION_MUSIC_ON";
    static constexpr const char* kLastRefillKey = "CREDITCARD_LAST_REFILL";
    static constexpr const char* kMoneySpentKey = "SESSION_MONEY_SPENT";
    static constexpr const char* kCharacterCountKey = "CHARACTER_COUNT";

    SettingsManager();

    bool getSfxUserDefaults();
    bool getMusicUserDefaults();
    void setSfxUserDefaults(bool on);
    void setMusicUserDefaults(bool on);
    bool getSfxOn() const { return sfxOn; }
    bool getMusicOn() const { return musicOn; }

    // Due once per UTC calendar day: true when the stored day differs from today's (a new day,
    // or the clock moved back to an earlier one). The first run stores today and answers false.
    bool requireCreditCardRefill();
    void resetCreditCardRefill();

    // Money spent this session: kept here and written to the user defaults by
    // saveMoneySpent() (at screen changes, with the save's checkpoint), not on every purchase.
    // It starts from 0 at every launch, so a kill loses nothing it would have kept.
    void setMoneySpentUserDefaults(int32_t amount);
    int32_t getMoneySpentUserDefaults();
    void saveMoneySpent();
    void setCharacterCountUserDefaults(int32_t count);
    int32_t getCharacterCountUserDefaults();

    // Today's UTC day number, and as the allowance key stores it.
    static int32_t today();
    static std::string todayDayNumber();

  private:
    int32_t getCounter(const char* key);

    bool musicOn = true;
    bool sfxOn = true;
    std::optional<int32_t> moneySpent_;
    bool moneySpentChanged_ = false;
};
