// Searches for the side-avoid load-more article of an account: an upright
// single-piece unit for which a request of 75 units fits the account's first
// container spec without side-avoid, 76 do not (and reach plus1), and 76 fit
// once side-avoid is on, through its passes and without plus1 - the probes
// of the side-avoid self-test, run over a grid fixed in advance.
//
// Usage: vuzi_fixture_search <project folder> <account code>
// Boots the account from <project folder>/data in a scratch folder below the
// system's temporary folder; prints every candidate's three probes and the
// first hit, or "no hit" and the grid.
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/orientation.h"
#include "solver/stacks/d_master.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "masters/art_quantities.h"
#include "masters/e_master.h"
#include "orders/side_avoid_stats.h"
#include "platform/console.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/side_avoid_produce.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/solver_start_up.h"
#include "solver/stacks/ue_master.h"

namespace fs = std::filesystem;

namespace {

struct Probe {
    int32_t plus1 = 0;
    int32_t passes = 0;
    bool fits = false;
};

// The units the skeleton places, as whole units per entry, equal the request.
bool realizedUnitsMatch(const Ske& g, const JnMap& request) {
    JnMap sum;
    for (const auto& [id, head] : g.placements) JnMap::add(sum, B::enul(theBMemo.at(head.jb)));
    return fullUnitCountMap(sum) == fullUnitCountMap(request);
}

Probe probeLoadMore(const JnMap& request, bool sideAvoid) {
    const bool remembered = theSettings.qSideAvoid;
    theSideAvoidStats.clear();
    theSettings.qSideAvoid = sideAvoid;
    const EJK7 x = sideAvoidProduce(FlattenKey(fullUnitCounts(request), k7Root(0, false)));
    Probe r;
    r.plus1 = theSideAvoidStats.plus1;
    r.passes = theSideAvoidStats.pass;
    for (size_t p = 0; p < x.solutions.handles.size() && !r.fits; ++p) {
        for (uint8_t side = 0; side < 2 && !r.fits; ++side) {
            uint8_t flip = side;
            r.fits = realizedUnitsMatch(x.gske(static_cast<int32_t>(p), flip), request);
        }
    }
    theSettings.qSideAvoid = remembered;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        console::errLine("usage: vuzi_fixture_search <project folder> <account code>");
        return 1;
    }
    const fs::path project = fs::absolute(argv[1]);
    const fs::path scratch = fs::temp_directory_path() / ("vuzi_fixture_search_" + std::to_string(::getpid()));
    solverStartUp();
    int code = 0;
    try {
        fs::create_directories(scratch);
        fs::current_path(scratch);
        setDataRootOverride(utf8ToWStr((project / "data").string()));
        int32_t id = 0;
        if (!accountIdFromCode(utf8ToWStr(argv[2]), id) || !initSolver(static_cast<uint32_t>(id)))
            throw std::runtime_error("the account did not boot");
        // The grid: furniture cartons that a 20' box takes about 25 to a
        // layer (five across, five along) and three high, so that its corner
        // fittings under the roof decide the 76th.
        const int16_t lengths[] = {1050, 1080, 1100, 1110, 1120, 1130, 1140, 1150, 1160, 1170};
        const int16_t widths[] = {420, 430, 440, 450, 455, 460, 465, 468};
        const int16_t heights[] = {740, 760, 770, 780, 785};
        int32_t tried = 0;
        bool hit = false;
        const std::time_t start = std::time(nullptr);
        for (const int16_t l : lengths) {
            for (const int16_t w : widths) {
                for (const int16_t h : heights) {
                    const int32_t je = theEMaster.intern(1, h, 20000, 400000, 0, 0,
                                                         OrientedFootprint(l, w, OrientSet::fromUpright(true, true), 0),
                                                         u"1", {});
                    theUeMaster.cook();
                    const Probe a = probeLoadMore(JnMap{{static_cast<uint32_t>(je), 75}}, false);
                    const Probe b = probeLoadMore(JnMap{{static_cast<uint32_t>(je), 76}}, false);
                    const Probe c = probeLoadMore(JnMap{{static_cast<uint32_t>(je), 76}}, true);
                    ++tried;
                    std::printf("%d x %d x %d: 75 fits=%d | 76 fits=%d plus1=%d | side-avoid 76 fits=%d passes=%d plus1=%d\n",
                                l, w, h, a.fits, b.fits, b.plus1, c.fits, c.passes, c.plus1);
                    std::fflush(stdout);
                    if (a.fits && !b.fits && b.plus1 > 0 && c.fits && c.passes > 0 && c.plus1 == 0) {
                        std::printf("HIT %d x %d x %d\n", l, w, h);
                        hit = true;
                    }
                    if (hit) break;
                }
                if (hit) break;
            }
            if (hit) break;
        }
        std::printf("%s after %d candidates in %ld s\n", hit ? "hit" : "no hit", tried,
                    static_cast<long>(std::time(nullptr) - start));
    } catch (const std::exception& e) {
        console::errLine(std::string("vuzi_fixture_search: ") + e.what());
        code = 2;
    }
    std::error_code ec;
    fs::current_path(project, ec);
    fs::remove_all(scratch, ec);
    return code;
}
