#pragma once
// Inside DataManager only: one change of the player, saved and kept together or not at all.
#include <string>
#include <utility>
#include <vector>

#include "data/DataManager.h"

// The statements of a change run in one transaction. When one of them or the commit fails, the
// save is rolled back, memory is put back as it was when the change began, the failure is
// logged with SQLite's error and the saveFailed hook is told once. A change begun inside another
// joins it: only the outermost one commits. Side effects outside the save (notifications, user
// defaults) belong after a successful commit().
class DataManager::Change {
  public:
    Change(DataManager& dm, const char* what);
    ~Change();
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    // True when the change is in the save (or there is no save to write to, or it is read-only:
    // then memory carries it alone). An inner change answers whether all went well so far.
    bool commit();

  private:
    void restore();

    DataManager& dm_;
    const char* what_;
    bool outermost_;
    bool done_ = false;
    bool result_ = true;
    GameDatabase::Transaction transaction_;

    // What the change may touch: the player's fields and lists and the challenges' progress.
    // Owned items are only ever appended during a change, so their count is enough.
    engine::RefPtr<Player> player_;
    Player fields_;
    size_t boughtCount_ = 0;
    std::vector<std::pair<engine::RefPtr<Challenge>, Challenge>> challenges_;
    std::string freeItemShop_;
};
