#pragma once
// The right to one free purchase in a shop, a row of the vouchers table.
#include <cstdint>
#include <string>

#include "engine/Ref.h"

class GameDatabase;
class Player;

class Voucher : public engine::Ref {
  public:
    std::string shopName;
    Player* player = nullptr;  // not retained
    int32_t playerKey = 0;     // as read from the database
    int32_t pk = 0;
    GameDatabase* database = nullptr;

    bool initWithPrimaryKey(int32_t key, GameDatabase* db);
    int32_t insertIntoDatabase(GameDatabase* db);
    void deleteFromDatabase();
    Voucher* hydrate() { return this; }
};
