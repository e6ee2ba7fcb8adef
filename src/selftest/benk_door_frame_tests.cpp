/*
 * Runs a whole fixture order through Shipment::compute and checks where the blocks taller than the
 * door end up against the door frame. Inside withAccountStateRestored, it points the data root at
 * the fixture, initializes the solver and sends output to a fresh temporary directory. It then
 * scans every placed block of the load, skipping any whose base height is at most the door height.
 */
#include "selftest/benk_door_frame_tests.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "config/account_profile.h"
#include "load/ctr_load.h"
#include "masterdata/boot.h"
#include "masters/ctr_spec.h"
#include "platform/path_text.h"
#include "selftest/test_account.h"
#include "selftest/test_files.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/rows/row_plan.h"
#include "solver/skeleton/ba.h"
#include "workbook/exl_ref.h"

namespace fs = std::filesystem;

namespace {

// The far end of a block taller than the door, measured as the frame sees
// it: its end plus its own depth once more.
int32_t frameReach(const BlockPos& p) { return p.z1 + (p.z1 - p.z0); }

constexpr int32_t kFrameLimit = 15850;   // mm: no tall block reaches past it
constexpr int32_t kNextToFrame = 15700;  // mm: the last tall row comes past it

}  // namespace

void testBenkT108DoorFrameOrderRegression() {
    withAccountStateRestored([] {
        const fs::path fixture = pathFromText(findTestFixturesDir(kBenkT108DoorFrameFixture));
        setDataRootOverride(pathText(fixture / "data"));
        unitTestCheck(initSolver(9), "BENK door-frame fixture failed to initialize");
        // The steady-clock tick makes the scratch name differ between runs, and remove_all first
        // clears a leftover directory of the same name.
        const int64_t tick = std::chrono::steady_clock::now().time_since_epoch().count();
        const fs::path scratch = fs::temp_directory_path() / ("qx5_benk_t108_door_frame_" + std::to_string(tick));
        fs::remove_all(scratch);
        std::error_code ec;
        fs::create_directories(scratch, ec);
        // create_directories reports through ec here, so a failure is rethrown as filesystem_error
        // carrying the scratch path.
        if (ec) throw fs::filesystem_error("create_directories", scratch, ec);
        theAccountProfile.outputDir = pathText(scratch) + u"/";

        Shipment ship;
        ship.compute(ExlRef(pathText(fixture / "orders" / "benk_418703_order.xlsx"), 0));
        unitTestCheck(ship.qHasCtrLoad, "BENK door-frame order failed to load");
        const int32_t doorHeight = ship.load.ctrSpec().lyDoor;
        bool nextToFrame = false;
        for (const auto& [id, block] : ship.load.baMap) {
            if (block.b().baseHeight <= doorHeight) continue;
            const int32_t v = frameReach(block.cPos());
            unitTestCheck(v <= kFrameLimit, "BENK stack taller than the door should lift clear of the frame");
            // Every tall block must stay within 15850, and at least one must reach past 15700;
            // that block is the row next to the frame.
            nextToFrame = nextToFrame || v > kNextToFrame;
        }
        unitTestCheck(nextToFrame, "BENK row next to the door frame should stay three high");
        // The scratch directory is removed only after every check has passed; a failed check
        // throws before this line.
        fs::remove_all(scratch);
    });
}
