#pragma once
// What the purchase, wage and allowance calls of DataManager answer. The data layer settles the
// rules (price, money, rows, voucher, challenges) in one transaction; screens only show the
// outcome.
#include <cstdint>
#include <vector>

#include "data/Challenge.h"
#include "engine/Ref.h"

enum class BuyResult {
    Ok,
    NotEnoughMoney,
    AlreadyOwned,  // in that style (a T-shirt: that cut and design, whatever its colour)
    Working,       // a shift is running: shopping waits until it ends or is quit
    Locked,        // an exclusive item whose collection is not owned yet
    NoSuchItem,    // no player, no shop chosen, an index outside the shop, a negative price
    SaveFailed,    // the save refused the change: nothing was bought, nothing was charged
};

const char* buyResultName(BuyResult result);

// A challenge that an action just completed (its reward is already paid).
struct CompletedChallenge {
    engine::RefPtr<Challenge> challenge;
    int32_t type = 0;  // ChallengeType
    int32_t reward = 0;
};

struct PurchaseOutcome {
    BuyResult result = BuyResult::NoSuchItem;
    int32_t paid = 0;            // what left the player's money (0 for the voucher's free item)
    int32_t itemsBought = 0;     // owned rows added
    bool voucherSpent = false;   // the shop's voucher went with this purchase: the next one is free
    bool freeItemTaken = false;  // this was the free purchase the voucher owed
    std::vector<CompletedChallenge> challenges;  // in the order they were met

    bool ok() const { return result == BuyResult::Ok; }
    // The old answers: 0 bought, -1 not enough money, -2 already owned, -3 anything else.
    int legacyCode() const;
};

// One piece of an outfit-builder purchase: the shop item and the style chosen for it.
struct OutfitPiece {
    int32_t itemIndex = 0;
    int32_t style = 0;
};

enum class ShiftResult {
    Paid,        // the shift had run to its end: wage (and its job challenges) paid, job removed
    Quit,        // dropped without pay; a new shift may start at once
    NoShift,     // no shift to finish or quit (or, for a wage, it is still running)
    SaveFailed,  // the save refused the change: nothing changed
};

struct ShiftOutcome {
    ShiftResult result = ShiftResult::NoShift;
    int32_t wage = 0;
    std::vector<CompletedChallenge> challenges;
};

enum class AllowanceResult {
    Paid,         // the money and the day are in the save
    AlreadyPaid,  // today's allowance was in the save already: nothing paid
    NoPlayer,
    SaveFailed,  // the save refused it: nothing paid
};
