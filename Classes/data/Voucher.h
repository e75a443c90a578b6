#pragma once
// The right to one free purchase in a shop, a row of the vouchers table.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Ref.h"

class GameDatabase;
class Player;
namespace record_columns {
struct RowReader;
}

class Voucher : public engine::Ref {
  public:
    std::string shopName;
    Player* player = nullptr;  // not retained
    int32_t playerKey = 0;     // as read from the database
    int32_t pk = 0;
    GameDatabase* database = nullptr;

    bool initWithPrimaryKey(int32_t key, GameDatabase* db);
    // Every row of a player, in the order they were added, read by one statement.
    static std::vector<engine::RefPtr<Voucher>> loadFor(int32_t playerKey, GameDatabase* db);
    int32_t insertIntoDatabase(GameDatabase* db);
    void deleteFromDatabase();
    Voucher* hydrate() { return this; }

  private:
    void readColumns(const record_columns::RowReader& r);
};
