#pragma once
// The recipe-cache worker of "--g7-cook-recipes <acct>": boots a G7 account
// and makes sure every box type has its single-type recipe cache file. One
// worker per account at a time, across processes: the first takes an
// exclusive lock file in the account's recipe cache folder, a second sees it
// held and stops at once.
#include <cstdint>
#include <string>

#include "core/wstr.h"

// The lock of one account's worker: an exclusive, non-blocking flock on
// "QX5_G7RecipeCooker_<id>.lock" in the account's recipe cache folder
// (its tmp folder).
struct RecipeCookerLock {
    int fd = -1;
    bool owned = false;  // this process holds the lock
    int32_t status = 0;  // 0 taken or held by another worker; 4 the folder or file could not be made

    explicit RecipeCookerLock(int32_t accountId);
    // The same in the given folder (tests, and the account form above).
    RecipeCookerLock(int32_t accountId, const WStr& folder);
    ~RecipeCookerLock() { release(); }
    RecipeCookerLock(const RecipeCookerLock&) = delete;
    RecipeCookerLock& operator=(const RecipeCookerLock&) = delete;

    // Unlocks and closes the file when one is open.
    void release();

    // The lock file's name for an account id ("QX5_G7RecipeCooker_-3.lock").
    static std::string fileName(int32_t accountId);
};

// The account's recipe cache folder, by the boot's own folder rule, without
// booting.
WStr recipeCookerFolder(int32_t accountId);

// 0: done, another worker of the account is running, or an account of
// another edition; 2: the boot or the cooking threw (its text on a
// "[G7RecipeCacheWorker] " line); 4: the lock could not be made.
int G7RecipeCacheWorker(int32_t accountId);
