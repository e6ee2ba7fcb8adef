/*
 * Runs one account's recipe cache worker behind an exclusive, non-blocking flock on a lock file,
 * so a second process of the same account stops at once. The lock constructor creates the folder,
 * then opens or creates the file, then tries the lock. A failure to create the folder or the file
 * sets status 4; a lock held elsewhere leaves owned false with status 0. The worker returns that
 * status when it does not own the lock. Otherwise it boots the solver, returns 0 for accounts that
 * are not G7, and cooks recipes in cache mode, releasing the lock on each way out.
 */
#include "cli/recipe_cache_worker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "platform/console.h"
#include "solver/recipes/box_type.h"

std::string RecipeCookerLock::fileName(int32_t accountId) {
    return "QX5_G7RecipeCooker_" + std::to_string(accountId) + ".lock";
}

WStr recipeCookerFolder(int32_t /*accountId*/) {
    // Every account keeps its recipe cache files in the working folder's
    // "tmp/", as the boot sets the profile's tmpDir.
    return u"tmp/";
}

RecipeCookerLock::RecipeCookerLock(int32_t accountId) : RecipeCookerLock(accountId, recipeCookerFolder(accountId)) {}

RecipeCookerLock::RecipeCookerLock(int32_t accountId, const WStr& folder) {
    const std::filesystem::path dir(wstrToUtf8(folder));
    std::error_code ec;
    // An empty folder skips creation, so the lock file is opened relative to the working folder.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (ec) {
        status = 4;
        return;
    }
    const std::filesystem::path file = dir / fileName(accountId);
    // O_NOFOLLOW makes the open fail when the lock path is a symbolic link. O_CLOEXEC keeps the
    // descriptor from passing to child processes.
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        status = 4;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Another worker of the account holds it (or the lock cannot be
        // had): this one stops without touching the cache.
        ::close(fd);
        // Resetting fd lets release() and the destructor see no open file.
        fd = -1;
        return;
    }
    owned = true;
}

void RecipeCookerLock::release() {
    if (fd < 0) return;
    if (owned) ::flock(fd, LOCK_UN);
    ::close(fd);
    // fd at -1 makes release() idempotent, so the destructor after an explicit release does
    // nothing.
    fd = -1;
    owned = false;
}

int G7RecipeCacheWorker(int32_t accountId) {
    RecipeCookerLock lock(accountId);
    if (!lock.owned) {
        lock.release();
        return lock.status;
    }
    try {
        // A boot that returns false gives 1; a boot that throws falls to the handlers below and
        // gives 2.
        if (!initSolver(static_cast<uint32_t>(accountId))) {
            lock.release();
            return 1;
        }
        if (!theAccountProfile.isG7) {
            lock.release();
            return 0;
        }
        // The compute mode is set before ensureRecipes runs, so the cooking runs in cache mode.
        theSettings.t.setComputeMode(kComputeCache);
        theTMaster.ensureRecipes(theTMaster.allJt());
        debugLog(u"G7 recipe cache worker finished single-T cook");
        lock.release();
        return 0;
    } catch (const std::exception& e) {
        console::errLine("[G7RecipeCacheWorker] " + std::string(e.what()));
    } catch (...) {
        console::errLine(u"[G7RecipeCacheWorker] failed");
    }
    // Both catch paths flush the error line before the lock is released and 2 is returned.
    console::flush();
    lock.release();
    return 2;
}
