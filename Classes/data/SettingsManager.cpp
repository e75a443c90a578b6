/*
 * Keeps the sound and music options, two counters and the day of the last allowance in the
 * engine's user defaults. The options are read on construction and mirrored in sfxOn and musicOn,
 * which the setters update together with the stored value. Money spent stays in memory until
 * saveMoneySpent() writes it. The allowance takes two calls: requireCreditCardRefill() only asks,
 * and it keeps answering true until resetCreditCardRefill() stores today.
 */
#include "data/SettingsManager.h"

#include <cmath>

#include "data/RecordColumns.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"

namespace {
engine::UserDefaults& defaults() {
    return engine::UserDefaults::getInstance();
}
}  // namespace

SettingsManager::SettingsManager() {
    getSfxUserDefaults();
    getMusicUserDefaults();
}

bool SettingsManager::getSfxUserDefaults() {
    sfxOn = defaults().getBool(kSfxKey, true);
    defaults().restateBool(kSfxKey, sfxOn);
    return sfxOn;
}

bool SettingsManager::getMusicUserDefaults() {
    musicOn = defaults().getBool(kMusicKey, true);
    defaults().restateBool(kMusicKey, musicOn);
    return musicOn;
}

void SettingsManager::setSfxUserDefaults(bool on) {
    sfxOn = on;
    defaults().setBool(kSfxKey, on);
}

void SettingsManager::setMusicUserDefaults(bool on) {
    musicOn = on;
    defaults().setBool(kMusicKey, on);
}

int32_t SettingsManager::today() {
    // Whole days since the epoch: 200000 seconds / 86400 = 2.31, so day 2.
    return static_cast<int32_t>(
        std::trunc(static_cast<double>(engine::Clock::current().nowSeconds()) / 86400.0));
}

std::string SettingsManager::todayDayNumber() {
    return std::to_string(today());
}

bool SettingsManager::requireCreditCardRefill() {
    std::string stored = defaults().getString(kLastRefillKey, "");
    std::string today = todayDayNumber();
    if (stored.empty()) {
        defaults().setString(kLastRefillKey, today);
        return false;
    }
    // Compared as numbers, so "020454" and "20454" are the same day.
    int32_t storedDay = 0;
    // A text with a point or an exponent counts as no day number even if parseInt32 accepts it.
    if (!record_columns::parseInt32(stored, storedDay) || stored.find_first_of(".eE") != std::string::npos) {
        engine::log("#DBG_SETTINGS: %s holds '%s', not a day number; the allowance is due", kLastRefillKey,
                    stored.c_str());
        return true;
    }
    return std::to_string(storedDay) != today;
}

void SettingsManager::resetCreditCardRefill() {
    defaults().setString(kLastRefillKey, todayDayNumber());
}

// -1 stands for a key never written, so the first read stores 0. A counter really holding -1 is
// reset to 0 as well.
int32_t SettingsManager::getCounter(const char* key) {
    int value = defaults().getInt(key, -1);
    if (value == -1) {
        defaults().setInt(key, 0);
        return 0;
    }
    return value;
}

void SettingsManager::setMoneySpentUserDefaults(int32_t amount) {
    moneySpent_ = amount;
    moneySpentChanged_ = true;
}

int32_t SettingsManager::getMoneySpentUserDefaults() {
    // The stored value is read at most once; later calls answer from memory.
    if (!moneySpent_) moneySpent_ = getCounter(kMoneySpentKey);
    return *moneySpent_;
}

void SettingsManager::saveMoneySpent() {
    // An amount that was only read leaves the flag unset, so nothing is written back.
    if (!moneySpentChanged_ || !moneySpent_) return;
    defaults().setInt(kMoneySpentKey, *moneySpent_);
    moneySpentChanged_ = false;
}

void SettingsManager::setCharacterCountUserDefaults(int32_t count) {
    defaults().setInt(kCharacterCountKey, count);
}

int32_t SettingsManager::getCharacterCountUserDefaults() {
    return getCounter(kCharacterCountKey);
}
