#pragma once
// One daily challenge, a row of the challenges table.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"

class GameDatabase;
class Player;
namespace record_columns {
struct RowReader;
}

// Shops whose items are drawn specially or sold as sets: the buy-item challenge never sends the
// player there (and the resource audit holds them to other rules).
bool isBuyChallengeExcludedShop(const std::string& shopName);

enum ChallengeType : int32_t {
    kChallengeBuyItem = 0,
    kChallengeCashDrop = 1,
    kChallengeVisitCity = 2,
    kChallengeVisitShop = 3,
    kChallengePhotographOutfit = 4,
    kChallengeCompleteJob = 5,
    kChallengeBuySaleItem = 6,
};

class Challenge : public engine::Ref {
  public:
    int32_t challengeType = 0;
    std::string itemName;
    int32_t itemStyle = 0;
    int32_t itemType = 0;
    int32_t reward = 0;
    std::string originCityName;
    bool startViewed = false;
    bool complete = false;
    bool completeViewed = false;
    int32_t cashDropTarget = 0;
    int32_t cashDropCurrent = 0;
    std::string cityNameToVisit;
    std::string shopNameToVisit;
    std::string jobNameToComplete;
    int32_t outfitCostToPhotograph = 0;
    Player* player = nullptr;  // not retained
    int32_t pk = 0;
    GameDatabase* database = nullptr;

    bool initWithPrimaryKey(int32_t key, GameDatabase* db);
    // Every row of a player, in the order they were added, read by one statement.
    static std::vector<engine::RefPtr<Challenge>> loadFor(int32_t playerKey, GameDatabase* db);
    int32_t insertIntoDatabase(GameDatabase* db);
    void dehydrate();
    void deleteFromDatabase();
    Challenge* hydrate() { return this; }

  private:
    void readColumns(const record_columns::RowReader& r);
};
