#pragma once
// One work shift, a row of the jobs table.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"

class GameDatabase;
class Player;
namespace record_columns {
struct RowReader;
}

class Job : public engine::Ref {
  public:
    int32_t wage = 0;
    int32_t startTime = 0;
    int32_t endTime = 0;  // also the id of the shift's local notification
    std::string shopName;
    Player* player = nullptr;  // not retained
    int32_t playerKey = 0;     // as read from the database
    int32_t pk = 0;
    GameDatabase* database = nullptr;

    bool initWithPrimaryKey(int32_t key, GameDatabase* db);
    // Every row of a player, in the order they were added, read by one statement.
    static std::vector<engine::RefPtr<Job>> loadFor(int32_t playerKey, GameDatabase* db);
    int32_t insertIntoDatabase(GameDatabase* db);
    void deleteFromDatabase();
    Job* hydrate() { return this; }

  private:
    void readColumns(const record_columns::RowReader& r);
};
