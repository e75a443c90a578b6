#pragma once
// The single owner of the game state: the world (read once from "World.txt"), the current city
// and shop, the player with all of the player's rows, and the save database. Screens read the
// records and change them only through the operations here; every operation writes the rows it
// changes at once, so there is no save step.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/City.h"
#include "data/GameDatabase.h"
#include "data/Player.h"
#include "data/Purchase.h"
#include "engine/Value.h"

class SettingsManager;

// What the rules need from the rest of the game, wired by the application. Each may be left
// empty: a missing notifier posts nothing, a missing localiser answers the key.
struct DataManagerHooks {
    std::function<void(const std::string& title, const std::string& text, const std::string& actionText,
                       int32_t delaySeconds, int32_t id)>
        postNotification;
    std::function<void(int32_t id)> cancelNotification;
    std::function<std::string(const std::string& key)> localise;
    // Whether a resource of this name ships with the game; defaults to the engine's path lookup.
    std::function<bool(const std::string& name)> resourceExists;
    // A change could not be saved and was undone (memory and save as before it); `error` is
    // SQLite's. Called once per failed change.
    std::function<void(const std::string& error)> saveFailed;
};

class DataManager {
  public:
    // userBoughtItem answers
    static constexpr int kBuyOk = 0;
    static constexpr int kBuyNotEnoughMoney = -1;
    static constexpr int kBuyAlreadyOwned = -2;
    static constexpr int kBuyNoSuchItem = -3;  // no player, no current shop, bad index or negative price
    // userStartedJob answers (logged by number, so the numbers stay)
    enum JobStart : int {
        kJobOk = 0,
        kJobAlreadyWorking = -1,
        kJobTooSoon = -2,
        kJobNoPlayer = -3,
        kJobSaveFailed = -4,
    };
    static constexpr int32_t kJobCooldownSeconds = 86400;
    // Skin tones 0-5; a save's value outside them is logged at load and drawn as body 0.
    static constexpr int32_t kLastBodyType = 5;

    // Opens (creating on the first run) "test43_db.db" in the writable directory.
    DataManager();
    // The same with another file name (an absolute path is used as it is) or journal mode.
    explicit DataManager(const std::string& dbFilename,
                         GameDatabase::JournalMode journalMode = GameDatabase::JournalMode::Wal);
    ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // --- Save database --------------------------------------------------------------------
    // True when the file was already there. A file that is there but is not a readable
    // database is moved aside (see GameDatabase::moveAside) and a fresh save is made.
    bool createEditableCopyOfDatabaseIfNeeded();
    void initializeDatabase();
    GameDatabase* getDatabase() const { return database_.get(); }
    void setDatabase(std::unique_ptr<GameDatabase> db) { database_ = std::move(db); }
    const std::string& getDBFilename() const { return dbFilename_; }
    void setDBFilename(const std::string& name) { dbFilename_ = name; }
    // The save could only be opened read-only: the player is loaded, nothing is written (memory
    // carries the changes for this run).
    bool isSaveReadOnly() const { return saveReadOnly_; }
    // Where an unreadable save was moved at start-up, "" when none was.
    const std::string& getMovedAsideSavePath() const { return movedAsidePath_; }
    // Copies the write-ahead log into the save and writes the money-spent counter to the user
    // defaults; the application calls it at screen changes, going to the background and at exit.
    bool checkpoint();
    bool loadPlayer();

    // The nine CREATE TABLE statements, in creation order.
    static const std::vector<const char*>& schemaStatements();

    // --- World ----------------------------------------------------------------------------
    // Reads "World.txt" through the engine's path resolution (WorldReader). On any fault
    // (missing or unreadable file, not a property list, a required key missing) the world stays
    // empty, one line naming the file, the entry and the key is logged, and the answer is false.
    bool loadWorld();
    bool loadWorld(const std::string& worldFile);
    const std::string& worldLoadError() const { return worldError_; }
    Item* findItemInShopWithName(const std::string& name, Shop* shop) const;
    void printWorld() const;

    // --- Queries --------------------------------------------------------------------------
    const std::vector<engine::RefPtr<City>>& getCitiesForWorld() const { return citiesForWorld_; }
    City* getCurrentCity() const { return currentCity_.get(); }
    Shop* getCurrentShop() const { return currentShop_.get(); }
    Player* getThePlayer() const { return thePlayer_.get(); }
    const std::vector<engine::RefPtr<Shop>>& getShopsForCurrentCity() const;
    const std::vector<engine::RefPtr<Shop>>& getShopsForCity(const City* city) const;
    const std::vector<engine::RefPtr<Item>>& getItemsForCurrentShop() const;
    const std::vector<engine::RefPtr<Item>>& getItemsForShop(const Shop* shop) const;
    const std::vector<engine::RefPtr<Item>>& getBoughtItems() const;
    const std::vector<engine::RefPtr<Item>>& getWearingItems() const;
    const std::vector<engine::RefPtr<Job>>& getStartedJobs() const;
    const std::vector<engine::RefPtr<Challenge>>& getStartedChallenges() const;
    const std::vector<engine::RefPtr<Voucher>>& getVouchers() const;
    Job* getCurrentJob() const;
    const std::vector<engine::RefPtr<Item>>& getCollectionItemsForItem(const Item* item) const;
    bool checkIfWearingItem(const std::string& name, int32_t style) const;
    int32_t doesUserOwnItemInAnyStyle(const std::string& name) const;
    bool doesUserOwnItemWithStyle(const std::string& name, int32_t style) const;
    bool ownVoucherForShop(const Shop* shop) const;
    int32_t isPlayerWorkingNow() const;
    Item* findAvailableExclusiveItemInShop(Shop* shop) const;

    // --- Player ---------------------------------------------------------------------------
    int32_t createPlayer(const std::string& name, int32_t bodyType, int32_t extra);
    // The same as clearGame, without its answer.
    void clearPlayer();
    void giveUserMoney(int32_t amount);
    void userSetBodyType(int32_t bodyType);
    void setLastVisitedCity(int32_t index);
    void userSeenCityPopup(int32_t cityIndex);
    void updateLastPlayedVersion();
    void userSpanWheel();
    // The daily wheel spins once every kWheelSpinInterval seconds: the time from which the next
    // spin is allowed (at once for a player who never spun).
    static constexpr int32_t kWheelSpinInterval = 86400;
    int32_t nextWheelSpinTime() const;

    // --- Navigation -----------------------------------------------------------------------
    // An index outside the world (or the city) changes nothing and answers none.
    City* userChoseCity(int32_t index);
    Shop* userChoseShop(int32_t index);

    // --- Buying and the outfit ------------------------------------------------------------
    // Each purchase is one transaction: the owned rows, the money, the voucher, the challenges
    // it meets with their rewards. Memory changes only when the save took it; the money-spent
    // counter (user defaults, outside the save) is added after the commit.
    static constexpr int32_t kTShirtPrice = 40;
    // The regular shelf and the fortune shop: the current shop's item in `style` at its price,
    // halved while the street's sale runs in this shop (`inSale`). A regular shop with a voucher
    // (not in a sale) charges the first purchase in full and spends the voucher with it; the
    // next purchase there is free (until another shop is chosen). Meets buy-item and sale
    // challenges.
    PurchaseOutcome buyShelfItem(int32_t itemIndex, int32_t style, bool inSale);
    // The daily wheel's prize at its price; no sale, voucher or challenge.
    PurchaseOutcome buyWheelPrize(int32_t itemIndex, int32_t style);
    // The T-shirt designer: cut `cutIndex` with design `designIndex` (the owned row's style)
    // and `colour` 0xRRGGBB, for kTShirtPrice. The same cut and design in any colour is owned.
    PurchaseOutcome buyTShirt(int32_t cutIndex, int32_t designIndex, int32_t colour);
    // The outfit builder: every piece not owned in its style, all or nothing. A total of 0
    // (everything owned, or nothing chosen) answers AlreadyOwned.
    PurchaseOutcome buyOutfit(const std::vector<OutfitPiece>& pieces);
    // What buyOutfit would charge: the pieces not owned in their style.
    int32_t outfitPrice(const std::vector<OutfitPiece>& pieces) const;
    // The shelf price of an item: its cost, halved (rounded down) in a sale.
    static int32_t shelfPrice(const Item* item, bool inSale);
    // The buy-one-get-one-free offer in the current shop: a voucher held (not in a sale, not the
    // fortune shop), or the free item it still owes.
    bool voucherOfferedInCurrentShop(bool inSale) const;
    bool freeItemOwedInCurrentShop() const;
    // A shop window opens on the current shop: a free item owed from an earlier visit is gone.
    void beginShopVisit() { freeItemShop_.clear(); }
    // The shop's exclusive item (the first with a collection) while one of its collection is
    // not owned in any style and the item itself is not owned.
    bool isItemLocked(const Item* item, const Shop* shop) const;
    // The bare purchase: no rule but money and ownership, at the price given. Answers 0, -1 not
    // enough money, -2 owned in that style, -3 no such item / bad price or the save refused it.
    int userBoughtItem(int32_t itemIndex, int32_t style, int32_t price, int32_t colour);
    bool addItemToOutfit(int32_t ownedIndex);
    void removeItemsOfType(int32_t type);
    bool removeItemFromOutfit(int32_t ownedIndex);

    // --- Jobs and vouchers ----------------------------------------------------------------
    JobStart userStartedJob(const Job* offer);
    // quit: finishShift when the shift has run to its end (it is paid, never thrown away), else
    // quitShift. Not quitting: the wage, whenever the shift is asked to end.
    void userFinishedJob(bool quit);
    // Pays a shift whose end time has passed, with the job challenges it meets, and removes it:
    // one transaction. A running shift (or none) answers NoShift.
    ShiftOutcome finishShift();
    // The player's "Stop work": a shift already over is paid (finishShift); a running one is
    // dropped without pay, lastJobTime 0 written and the job removed in one transaction.
    ShiftOutcome quitShift();
    // --- Allowance ------------------------------------------------------------------------
    static constexpr int32_t kAllowance = 500;
    // The receipt is due: today's allowance is not in the save, which decides once it holds a
    // paid day; a save without one (never paid, or older than the day table) follows the user
    // defaults' day (the settings' rule: the first run stores today and owes nothing). A day paid
    // in the save but missing from the user defaults (killed in between) is marked there again.
    bool allowanceDue();
    // Pays today's allowance once: the money and the day in one transaction, then the user
    // defaults' day. AlreadyPaid when today's is in the save (nothing paid); SaveFailed when the
    // save refused it (nothing paid, nothing marked).
    AllowanceResult payAllowance();
    void addVoucherForShop(const Shop* shop);
    void removeVoucherForShop(const Shop* shop);

    // --- Daily challenges -----------------------------------------------------------------
    void resetChallenges();
    bool populateChallengeForType(Challenge* challenge);
    // A copy of `challenge` joins the set (the set owns its records, so a caller's own object,
    // on the stack or elsewhere, is never taken over). Answers true.
    bool userStartedChallenge(const Challenge* challenge);
    bool userIncrementedCashDropChallenge();
    // Pays the reward and marks the challenge complete; false when there is none of its type,
    // it is complete already or the save refused it (nothing paid).
    bool userFinishedChallenge(const Challenge* challenge);
    void userViewedChallenge(const Challenge* challenge);
    // False when the save refused it (no bonus paid).
    bool userViewedDailyMissionCompletion();
    void removeAllChallenges();
    // The street's renewal test: a new UTC day since the last renewal, or 3 or fewer challenges.
    bool challengesNeedRenewal() const;

    // --- A photo and a new game (DataManagerClear.cpp) -------------------------------------
    // The sum of what the worn items cost.
    int32_t getOutfitTotal() const;
    // A successful photo: every open photograph challenge whose target the outfit's total
    // reaches is paid and marked complete, all in one transaction. Answers the challenges
    // completed (none when the save refused the change; then nothing changed in memory either).
    std::vector<engine::RefPtr<Challenge>> userPhotographedOutfit();
    enum class ClearResult { Cleared, NoPlayer, SaveFailed };
    // A new game: the player row and every worn, owned, job, challenge and voucher row go in
    // one transaction; only once it committed are the jobs' end-of-shift notifications
    // cancelled and the records dropped. On SaveFailed the old game stands, on disk and in
    // memory. The settings store is not touched.
    ClearResult clearGame();

    // --- Diagnostics ----------------------------------------------------------------------
    void printPlayer() const;
    void autoBuyAllItems();

    // --- Wiring ---------------------------------------------------------------------------
    void setSettingsManager(SettingsManager* settings) { settings_ = settings; }
    void setHooks(DataManagerHooks hooks) { hooks_ = std::move(hooks); }
    // Called after each statement of clearGame with its number (1 = the first delete), so a
    // test can stop the process part-way through the clear.
    void setClearStepHook(std::function<void(int step)> hook) { clearStepHook_ = std::move(hook); }

  private:
    class Change;
    void createMissingTables();
    struct PlannedPiece {
        const Item* item = nullptr;
        int32_t style = 0;
        int32_t price = 0;
        int32_t colour = -1;
    };
    enum class VoucherUse { None, Spend, FreeItem };
    PurchaseOutcome settlePurchase(const std::vector<PlannedPiece>& pieces, VoucherUse voucher, bool inSale,
                                   bool meetsChallenges);
    const Item* currentShopItem(int32_t index) const;
    ShiftOutcome payShift();
    void writePlayer();
    void clearWorld();
    std::string localised(const char* key) const;
    bool resourceExists(const std::string& name) const;
    Challenge* lastChallengeOfType(int32_t type) const;

    std::string dbFilename_ = "test43_db.db";
    GameDatabase::JournalMode journalMode_ = GameDatabase::JournalMode::Wal;
    std::unique_ptr<GameDatabase> database_;
    std::string movedAsidePath_;
    bool saveUnusable_ = false;  // unreadable and could not be moved aside
    bool saveReadOnly_ = false;

    std::vector<engine::RefPtr<City>> citiesForWorld_;
    engine::RefPtr<Player> thePlayer_;
    engine::RefPtr<City> currentCity_;
    engine::RefPtr<Shop> currentShop_;

    std::string worldError_;

    SettingsManager* settings_ = nullptr;
    DataManagerHooks hooks_;

    int changeDepth_ = 0;
    // The shop whose voucher was spent on this visit: its next purchase is free.
    std::string freeItemShop_;
    std::function<void(int step)> clearStepHook_;
};
