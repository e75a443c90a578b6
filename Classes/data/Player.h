#pragma once
// The one player of the save, a row of the players table, and the lists of the player's rows.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Challenge.h"
#include "data/Item.h"
#include "data/Job.h"
#include "data/Voucher.h"
#include "engine/Ref.h"

class GameDatabase;

class Player : public engine::Ref {
  public:
    std::string name;
    int32_t money = 0;
    int32_t bodyType = 0;
    int32_t lastVisitedCity = 0;
    int32_t lastSpinTime = 0;
    int32_t lastChallengeUpdateTime = 0;
    int32_t lastJobTime = 0;
    bool newCreate = false;       // not stored
    int32_t seenParisPopup = 0;   // 10 once the welcome popup of city index 6 was shown
    int32_t seenHawaiiPopup = 0;  // 10 once the welcome popup of city index 7 was shown
    // The UTC day number of the last allowance paid into the save (its own table, "allowances");
    // -1 when none is recorded there (a save from before the table).
    int32_t allowanceDay = -1;
    std::vector<engine::RefPtr<Item>> boughtItems;
    std::vector<engine::RefPtr<Job>> startedJobs;
    std::vector<engine::RefPtr<Challenge>> startedChallenges;
    std::vector<engine::RefPtr<Voucher>> vouchers;
    std::vector<engine::RefPtr<Item>> wearingItems;
    int32_t pk = 0;
    GameDatabase* database = nullptr;

    bool initWithPrimaryKey(int32_t key, GameDatabase* db);
    int32_t insertIntoDatabase(GameDatabase* db);
    void dehydrate();
    // The allowance day: read from, and written to, the player's row of "allowances".
    void readAllowanceDay();
    void writeAllowanceDay();
    void deleteFromDatabase();
    Player* hydrate() { return this; }
};
